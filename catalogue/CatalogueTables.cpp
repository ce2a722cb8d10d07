// Catalogue tables: rows of T_M_EntityTable, owned by one model version and
// linked into any number of versions through T_M_R_ModelTable.

#include <list>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/CatalogueWrites.h"
#include "catalogue/RecordReaders.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"
#include "sql/Query.h"
#include "sql/Rows.h"

namespace VarnelSpace {

using namespace vnl::catalogue;
using namespace vnl::sql;

namespace {

// The table row of an insert, ID numbered by the database.
ITableData newTableRow(const MTable& table) {
    return makeRow("T_M_EntityTable", {{"ID", ColumnKind::Integer, "NULL"},
                                       {"Name", table.Name},
                                       {"Version", table.Version},
                                       {"Description", table.Description},
                                       {"T_M_EntityModelID", table.T_M_EntityModelID},
                                       {"isDeleted", table.isDeleted},
                                       {"addVersion", table.addVersion},
                                       {"delVersion", table.delVersion},
                                       {"DisplayName", table.DisplayName},
                                       {"innerName", innerNameOrDefault(table.innerName, table.Name, table.Version)},
                                       {"countType", table.countType}});
}

// Deletes the row of table with that ID and commits.
ResultMsg deleteRowAndCommit(VNLSession* session, const char* table, int id) {
    InstanceDataManager writer(session, 0);
    ResultMsg queued = writer.deleteITableDataById(table, id);
    if (queued.code != 0) return queued;
    return session->commit();
}

}  // namespace

ResultMsg MetaDataManager::getMTableById(int id, MTable& table) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               "SELECT ID,Name,Version,Description,T_M_EntityModelID,isDeleted,addVersion,delVersion, "
               "DisplayName, innerName,countType  from T_M_EntityTable where id = " +
                   StringHelper::int2String(id) + " ; ",
               result, [&](ResultSetI& row) { readTable(row, table); });
    return result;
}

ResultMsg MetaDataManager::getMTableListByEntityModelId(int modelId, std::list<MTable>& tables) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    std::list<MTable> owned;
    // In catalogue order: as made, and linked tables as linked.
    const vnl::sql::Dialect& dialect = vnl::sql::dialectOf(_pSession);
    forEachRow(_pSession,
               "SELECT ID,Name,Version,Description,T_M_EntityModelID,isDeleted,addVersion,delVersion,"
               "DisplayName, innerName,countType from T_M_EntityTable where T_M_EntityModelID = " +
                   StringHelper::int2String(modelId) + " and isDeleted=0" + dialect.creationOrder("ID") + "; ",
               result, [&](ResultSetI& row) {
                   MTable table;
                   readTable(row, table);
                   owned.push_back(table);
               });
    // A failed first read is the answer, not the second read's success.
    if (result.code != 0) return result;
    std::list<MTable> linked;
    forEachRow(_pSession,
               "select A.ID, A.Name, A.Version, A.Description,  A.isDeleted, A.addVersion, "
               "A.delVersion, A.DisplayName, A.innerName, A.countType  from t_m_entitytable A, "
               "t_m_r_modeltable B  where A.ID = B.t_m_entitytableID and B.t_m_entitymodelID = " +
                   StringHelper::int2String(modelId) + dialect.creationOrder("B.ID") + ";",
               result, [&](ResultSetI& row) {
                   MTable table;
                   readLinkedTable(row, table);
                   linked.push_back(table);
               });

    // Owned tables first; a linked table that is also owned is listed once.
    tables.insert(tables.end(), owned.begin(), owned.end());
    for (const MTable& table : linked) {
        bool alsoOwned = false;
        for (const MTable& own : owned) alsoOwned = alsoOwned || own.ID == table.ID;
        if (!alsoOwned) tables.push_back(table);
    }
    return result;
}

ResultMsg MetaDataManager::getEntityModelIDListTableLinked(int tableId, std::list<int>& modelIds) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               "select A.ID    from T_M_EntityModel A, t_m_r_modeltable B  where A.ID = "
               "B.T_M_EntityModelID and B.T_M_EntityTableID = " +
                   StringHelper::int2String(tableId) + ";",
               result, [&](ResultSetI& row) { modelIds.push_back(row.getInt(1)); });
    return result;
}

ResultMsg MetaDataManager::addMTable(MTable table) {
    if (_pSession == nullptr) return noSession();
    if (table.addVersion <= 0) table.addVersion = table.Version;

    ResultMsg result;
    bool exists = false;
    MTable stored;
    if (table.ID >= 1) {
        result = getMTableById(table.ID, stored);
        if (result.code != 0) return result;
        exists = stored.ID >= 1;
    }

    // A failed update or insert is returned at once: no link to a row that
    // was not written.
    std::string finalMessage;
    if (exists) {
        result = updateMTable(table);
        if (result.code != 0) return result;
        result = _pSession->commit();
        if (result.code != 0) return result;
    } else {
        result = insertAndCommit(_pSession, newTableRow(table), &table.ID);
        if (result.code != 0) return result;
        finalMessage = result.message;
    }

    const bool linked = hasRow(_pSession,
                               "SELECT ID,T_M_EntityModelID,T_M_EntityTableID  from T_M_R_ModelTable "
                               "where T_M_EntityModelID = " +
                                   StringHelper::int2String(table.T_M_EntityModelID) +
                                   "  and T_M_EntityTableID=" + StringHelper::int2String(table.ID) + "; ",
                               result);
    if (result.code == 0 && !linked) {
        result = insertAndCommit(_pSession, makeRow("T_M_R_ModelTable", {{"T_M_EntityModelID", table.T_M_EntityModelID},
                                                                         {"T_M_EntityTableID", table.ID}}));
    }
    if (result.code == 0) {
        result.message = finalMessage;
        return result;
    }
    // No table without its link: what was committed above is taken back, the
    // new row or the stored values of the rewritten one, so that a retry adds
    // exactly one table.
    ResultMsg undone = exists ? updateMTable(stored) : deleteRowAndCommit(_pSession, "T_M_EntityTable", table.ID);
    if (undone.code != 0) result.message += " 撤销失败: " + undone.message;
    return result;
}

ResultMsg MetaDataManager::updateMTable(MTable table) {
    if (_pSession == nullptr) return noSession();
    return updateRows(_pSession,
                      makeRow("T_M_EntityTable", {{"Name", table.Name},
                                                  {"Version", table.Version},
                                                  {"Description", table.Description},
                                                  {"IsDeleted", table.isDeleted},
                                                  {"addVersion", table.addVersion},
                                                  {"delVersion", table.delVersion},
                                                  {"DisplayName", table.DisplayName},
                                                  {"innerName", table.innerName},
                                                  {"countType", table.countType}}),
                      {condition("id", " = ", StringHelper::int2String(table.ID))}, true);
}

ResultMsg MetaDataManager::removeMTablefromEntityModel(int tableId, int modelId) {
    if (_pSession == nullptr) return noSession();
    InstanceDataManager writer(_pSession, 0);
    ResultMsg queued = writer.deleteITableDataByCondition(
        "t_m_r_modeltable", {condition("T_M_EntityTableID", " = ", StringHelper::int2String(tableId), " and "),
                             condition("t_m_entitymodelID", " = ", StringHelper::int2String(modelId))});
    if (queued.code != 0) return queued;
    return _pSession->commit();
}

}  // namespace VarnelSpace
