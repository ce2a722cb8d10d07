#pragma once

/// @file
/// Work on one database file as an instance database: creation from the
/// catalogue, the metadata cache, schema changes, version upgrade, row writes
/// and queries, blob cells. Bound to a session it does not own.

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Export.h"
#include "Records.h"
#include "ResultMsg.h"

namespace VarnelSpace {

class VNLSession;

/// Instance files: creation, the metadata cache, schema changes, upgrade, rows, blob cells.
///
/// Table and column names are pasted into the SQL text as handed in: give the
/// inner names as stored (UTF-8 for names outside ASCII), as the cache hands them
/// out. Text values written to a text column (kind 2) are GBK and stored as UTF-8;
/// values read back are the stored UTF-8. Condition values, operations,
/// connectors and the order clause are SQL text pasted as they are.
/// The catalogue is opened at VNLService::catalogPath() ("./VNLConfig.vnl" in the
/// working folder) whenever the cache is loaded; a missing one is created empty.
/// A manager without a session (null) does nothing and returns code 0 with
/// "_pSession = NULL !", but for the two reads of the information row (code 1).
class VNL_API InstanceDataManager {
public:
    /// Works on session, which the caller keeps. With cacheMode 1 the metadata
    /// cache is loaded at once (a failed load is not reported: the cache stays
    /// empty; call initialMetaDataCache() to see its result); with 0 it is not.
    InstanceDataManager(VNLSession* session, int cacheMode);
    /// Leaves the session open.
    ~InstanceDataManager();
    InstanceDataManager(const InstanceDataManager&) = delete;
    InstanceDataManager& operator=(const InstanceDataManager&) = delete;

    /// Table builder: one CREATE TABLE from a table record and its columns, committed at once.
    /// The table gets an ID column (integer primary key, numbered from 1) first.
    ResultMsg addMTableInstance(MTable table, std::list<MNormalColumn> columns);

    // Creation and information record.
    /// Creates the instance file info.location (a path, GBK) from version
    /// info.Version of the model info.Name (GBK): one table per catalogue table of
    /// the version, and the information table with its one row.
    /// Called on a manager bound to the catalogue session. With keepSession 1
    /// newSession receives the session on the new file, which the caller then
    /// owns; otherwise the file is closed. Refused (code 1) when the catalogue lacks
    /// the version; a version without tables gives code 0 and "没有查找到 Table 元数据".
    ResultMsg createEntityModelInstance_Create(IEntityModel info, VNLSession*& newSession, int keepSession);
    /// Reads the file's information row (the model and version it follows); texts
    /// as stored (UTF-8). Code 1 without a session or readable statement.
    ResultMsg getEntityModelInstanceInfo(IEntityModel& info);
    /// Writes info into the information row (ID 1) and commits.
    ResultMsg updateEntityModelInstanceInfo(IEntityModel info);

    // Metadata cache and lookups (lookups read the cache only).
    /// Reads the information row into instanceInfo and the catalogue's metadata of
    /// that model version into metaDataCache.
    ResultMsg initialMetaDataCache();
    /// Copies the cached table with this ID into table; code 0 and table unchanged
    /// when there is none.
    ResultMsg getMTableCacheByID(int tableId, MTable& table);
    /// Copies the cached table with this inner name (UTF-8 as stored, or GBK)
    /// into table; code 0 and table unchanged when there is none.
    ResultMsg getMTableCacheByInnerName(std::string innerName, MTable& table);
    /// Appends the cached columns of the table with this ID, in catalogue order.
    ResultMsg getMNormalColumnListByTableID(int tableId, std::vector<MNormalColumn>& columns);
    /// The inner name (UTF-8 as stored) of the cached table named tableName
    /// (UTF-8 or GBK, any letter case); innerName unchanged when there is none.
    ResultMsg getMTableInnerNameByName(std::string tableName, std::string& innerName);
    /// The inner name (UTF-8 as stored) of the column named columnName (UTF-8 or
    /// GBK, any letter case) of a cached table; innerName unchanged when there is none.
    ResultMsg getMNormalColInnerNameByName(std::string tableInnerName, std::string columnName, std::string& innerName);

    // Schema changes, each committed at once; names are pasted as handed in.
    /// Renames a table of the file.
    ResultMsg renameTableInstance(std::string table, std::string newName);
    /// Adds a column of column.innerName and kind column.DataType to a table of the file.
    ResultMsg addNormalColumnInstance(std::string table, MNormalColumn column);
    /// Renames a column of a table of the file.
    ResultMsg renameNormalColumnInstance(std::string table, std::string column, std::string newName);
    /// Drops a table of the file.
    ResultMsg delTableInstance(std::string table);
    /// Removes a column by rebuilding the table without it in one transaction: rows,
    /// ids and their numbering stay. Refused (code 1) for ID and for a missing column.
    ResultMsg delNormalColumnInstance(std::string table, std::string column);
    /// Does nothing and returns code 0 (SQLite does not hold texts to a length).
    ResultMsg alterStringNormalColumnLength(std::string table, std::string column, int length);
    /// Appends the table's columns as the file declares them, ID left out: innerName,
    /// ID (the position) and DataType from the declared type (1, 2, 3; -1 for blob
    /// and other columns).
    ResultMsg getColumnInfo(std::string table, std::list<MNormalColumn>& columns);

    /// Brings the file to a later model version by running planUpgrade's steps, each
    /// committed by itself; a failed step drops what this call made. Only adds:
    /// tables and columns the later version lacks stay. Code 0 with
    /// "目标版本号低于或等于当前版本，不必升级" when the file is there already.
    ResultMsg upgradeVersion(int targetVersion);
    /// The same upgrade; onStep is called as each step of the plan completes
    /// (adopted parts at once, the others once committed), with the step's
    /// index from 0 and the number of steps. Not called for a step that fails.
    /// onStep must not throw.
    ResultMsg upgradeVersion(int targetVersion,
                             const std::function<void(const IUpgradeStep& step, int index, int count)>& onStep);
    /// What upgradeVersion(targetVersion) would do to the file now, in order;
    /// steps are appended. Touches nothing.
    ResultMsg planUpgrade(int targetVersion, std::list<IUpgradeStep>& steps);
    /// Compares the file's schema with the metadata of the version its
    /// information row records; differences are appended (none: the file matches).
    ResultMsg checkInstance(std::list<ISchemaDifference>& differences);
    /// The file's own schema as SQLite records it, whatever its version says:
    /// every table (SQLite's own included) in the order they were made, each
    /// with its columns; tables are appended. Touches nothing.
    ResultMsg getFileSchema(std::list<IFileTable>& tables);

    // Row writes: queued on the session, run by VNLSession::commit.
    /// Queues an insert of row (at most 80 columns, refused with code 1 beyond).
    /// Values of text columns (kind 2) are GBK, written as quoted UTF-8 literals.
    /// Values of number columns (1, 3): blank is NULL, a number or "NULL" is written
    /// as it is, anything else as a quoted literal of its bytes. With
    /// withRowIdQuery 1 the commit's message is the new row's id and ";".
    ResultMsg addITableData(ITableData row, int withRowIdQuery);
    /// Queues an update of the rows the conditions select to row's values (as
    /// addITableData writes them).
    ResultMsg updateITableData(ITableData row, std::list<IQueryCondition> conditions);
    /// Queues the delete of the row with this ID.
    ResultMsg deleteITableDataById(std::string table, int id);
    /// Queues the delete of every row of the table.
    ResultMsg deleteITableDataAll(std::string table);
    /// Queues the delete of the rows the conditions select.
    ResultMsg deleteITableDataByCondition(std::string table, std::list<IQueryCondition> conditions);

    /// Row query of every cached column of a table (the table form): "id" first,
    /// then the columns in catalogue order; rows are appended. Prints the query to
    /// standard output. Refused (code 1) when the cache lacks the table.
    /// Values come back as texts: numbers as their decimal text, NULL as "0" in a
    /// number column and "" in a text column, kinds 4 and 5 as "".
    /// @warning A blob column (kind 6) in a non-empty result throws the constant
    /// text "Bolb 数据查询返回功能还未实现！" (a const char*); use the column form.
    ResultMsg getITableData(std::string tableInnerName, std::list<IQueryCondition> conditions,
                            std::list<ITableData>& rows, IOrderClause* order);
    /// Row query of the columns named by innerName and kind (DataType) in columns
    /// (the column form), read as the table form reads them; nothing is printed.
    /// Refused (code 1) beyond 80 columns; a blob column throws as in the table form.
    ResultMsg getITableData(std::string table, std::vector<MNormalColumn> columns,
                            std::list<IQueryCondition> conditions, std::list<ITableData>& rows, IOrderClause* order);

    /// Streaming form of the table form: the same SELECT, one record reused
    /// for every row; onRow returning false stops the read. Prints nothing.
    /// A blob column is refused (code 1) before the query runs.
    ResultMsg forEachITableData(std::string tableInnerName, std::list<IQueryCondition> conditions, IOrderClause* order,
                                const std::function<bool(const ITableData&)>& onRow);
    /// Streaming form of the column form, as forEachITableData of a table.
    ResultMsg forEachITableData(std::string table, std::vector<MNormalColumn> columns,
                                std::list<IQueryCondition> conditions, IOrderClause* order,
                                const std::function<bool(const ITableData&)>& onRow);

    /// Stores count doubles, as they lie in memory, in the blob cell of the committed
    /// row whose ID is rowId; runs at once, outside the session's pending SQL.
    /// A missing row fails with code 12 and "pStmt->updateIBlobTableData() 失败 !".
    ResultMsg updateIBlobTableData(std::string table, std::string column, double* values, int count, int rowId);
    /// Reads the blob cell of row rowId. values receives an array made with new[]
    /// that the caller frees with delete[]; an empty or NULL cell gives a null
    /// pointer and count 0; a missing row code 12.
    ResultMsg getIBlobTableData(std::string table, std::string column, int rowId, double*& values, int& count);

    /// The file's session; not owned.
    VNLSession* _pSession;
    /// The mode the manager was made with (1: cache loaded at construction).
    int cacheMode;
    /// The information row, as initialMetaDataCache read it.
    IEntityModel instanceInfo;
    /// The catalogue's metadata of the file's version, as initialMetaDataCache read it.
    MMetaDataSet metaDataCache;
};

}  // namespace VarnelSpace
