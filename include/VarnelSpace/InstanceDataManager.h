#pragma once

// Work on one database file as an instance database: creation from the
// catalogue, the metadata cache, schema changes, version upgrade, row writes
// and queries, blob cells. Bound to a session it does not own.

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Export.h"
#include "Records.h"
#include "ResultMsg.h"

namespace VarnelSpace {

class VNLSession;

class VNL_API InstanceDataManager {
public:
    // With cacheMode 1 the metadata cache is loaded at once.
    InstanceDataManager(VNLSession* session, int cacheMode);
    ~InstanceDataManager();
    InstanceDataManager(const InstanceDataManager&) = delete;
    InstanceDataManager& operator=(const InstanceDataManager&) = delete;

    // Table builder: one CREATE TABLE from a table record and its columns, committed at once.
    ResultMsg addMTableInstance(MTable table, std::list<MNormalColumn> columns);

    // Creation and information record. Called on a manager bound to the
    // catalogue session; with keepSession 1 newSession receives the session
    // on the new file, which the caller then owns.
    ResultMsg createEntityModelInstance_Create(IEntityModel info, VNLSession*& newSession,
                                               int keepSession);
    ResultMsg getEntityModelInstanceInfo(IEntityModel& info);
    ResultMsg updateEntityModelInstanceInfo(IEntityModel info);

    // Metadata cache and lookups (lookups read the cache only).
    ResultMsg initialMetaDataCache();
    ResultMsg getMTableCacheByID(int tableId, MTable& table);
    ResultMsg getMTableCacheByInnerName(std::string innerName, MTable& table);
    ResultMsg getMNormalColumnListByTableID(int tableId, std::vector<MNormalColumn>& columns);
    ResultMsg getMTableInnerNameByName(std::string tableName, std::string& innerName);
    ResultMsg getMNormalColInnerNameByName(std::string tableInnerName, std::string columnName,
                                           std::string& innerName);

    // Schema changes, each committed at once.
    ResultMsg renameTableInstance(std::string table, std::string newName);
    ResultMsg addNormalColumnInstance(std::string table, MNormalColumn column);
    ResultMsg renameNormalColumnInstance(std::string table, std::string column,
                                         std::string newName);
    ResultMsg delTableInstance(std::string table);
    ResultMsg delNormalColumnInstance(std::string table, std::string column);
    ResultMsg alterStringNormalColumnLength(std::string table, std::string column, int length);
    ResultMsg getColumnInfo(std::string table, std::list<MNormalColumn>& columns);

    // Brings the file to a later model version.
    ResultMsg upgradeVersion(int targetVersion);
    // The same upgrade; onStep is called as each step of the plan completes
    // (adopted parts at once, the others once committed), with the step's
    // index from 0 and the number of steps. Not called for a step that fails.
    // onStep must not throw.
    ResultMsg upgradeVersion(int targetVersion,
                             const std::function<void(const IUpgradeStep& step, int index, int count)>& onStep);
    // What upgradeVersion(targetVersion) would do to the file now, in order;
    // steps are appended. Touches nothing.
    ResultMsg planUpgrade(int targetVersion, std::list<IUpgradeStep>& steps);
    // Compares the file's schema with the metadata of the version its
    // information row records; differences are appended.
    ResultMsg checkInstance(std::list<ISchemaDifference>& differences);
    // The file's own schema as SQLite records it, whatever its version says:
    // every table (SQLite's own included) in the order they were made, each
    // with its columns; tables are appended. Touches nothing.
    ResultMsg getFileSchema(std::list<IFileTable>& tables);

    // Row writes: queued on the session, run by VNLSession::commit.
    ResultMsg addITableData(ITableData row, int withRowIdQuery);
    ResultMsg updateITableData(ITableData row, std::list<IQueryCondition> conditions);
    ResultMsg deleteITableDataById(std::string table, int id);
    ResultMsg deleteITableDataAll(std::string table);
    ResultMsg deleteITableDataByCondition(std::string table, std::list<IQueryCondition> conditions);

    // Row queries; rows are appended. A selected blob column (kind 6) in a
    // non-empty result throws the constant text "Bolb 数据查询返回功能还未实现！".
    ResultMsg getITableData(std::string tableInnerName, std::list<IQueryCondition> conditions,
                            std::list<ITableData>& rows, IOrderClause* order);
    ResultMsg getITableData(std::string table, std::vector<MNormalColumn> columns,
                            std::list<IQueryCondition> conditions, std::list<ITableData>& rows,
                            IOrderClause* order);

    // Streaming forms of the row queries: the same SELECT, one record reused
    // for every row; onRow returning false stops the read. Prints nothing.
    ResultMsg forEachITableData(std::string tableInnerName, std::list<IQueryCondition> conditions,
                                IOrderClause* order,
                                const std::function<bool(const ITableData&)>& onRow);
    ResultMsg forEachITableData(std::string table, std::vector<MNormalColumn> columns,
                                std::list<IQueryCondition> conditions, IOrderClause* order,
                                const std::function<bool(const ITableData&)>& onRow);

    // Blob cells of committed rows. getIBlobTableData hands out an array made
    // with new[]; the caller frees it with delete[].
    ResultMsg updateIBlobTableData(std::string table, std::string column, double* values,
                                   int count, int rowId);
    ResultMsg getIBlobTableData(std::string table, std::string column, int rowId,
                                double*& values, int& count);

    VNLSession* _pSession;
    int cacheMode;
    IEntityModel instanceInfo;
    MMetaDataSet metaDataCache;
};

}  // namespace VarnelSpace
