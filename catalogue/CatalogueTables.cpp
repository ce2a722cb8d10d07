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
#include "sql/NoSession.h"
#include "sql/Query.h"
#include "sql/Rows.h"

namespace VarnelSpace {

using namespace vnl::catalogue;
using namespace vnl::sql;

namespace {

// The table row of an insert, ID numbered by the database.
ITableData newTableRow(const MTable& table) {
    return makeRow("T_M_EntityTable",
                   {{"ID", ColumnKind::Integer, "NULL"},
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

// Removes the table from one model version: its link, and its rows (queued)
// when no other version links to it. linkedBefore, when given, holds the
// versions that linked the table before a commit of the same deletion could
// remove their rows; otherwise they are read here. linkRemovalFailed is set
// when the link removal's commit failed, which a refusal (also code 1)
// cannot tell apart.
ResultMsg deleteTableFromModel(MetaDataManager& catalogue, int tableId, int modelId,
                               const std::list<int>* linkedBefore, bool& linkRemovalFailed) {
    VNLSession* session = catalogue._pSession;
    if (session == nullptr) return noSession();

    MTable table;
    catalogue.getMTableById(tableId, table);
    if (table.ID < 1) return ResultMsg{1, "该Table不存在!"};
    MEntityModel model;
    catalogue.getEntityModelByID(modelId, model);
    if (model.isVersionLocked == 1) {
        return ResultMsg{1, "该MTable所属数据模型已经定版，不允许删除Table!"};
    }

    std::list<int> linkedModels;
    if (linkedBefore != nullptr) {
        linkedModels = *linkedBefore;
    } else {
        catalogue.getEntityModelIDListTableLinked(tableId, linkedModels);
    }
    ResultMsg result;
    if (!linkedModels.empty()) {
        result = catalogue.removeMTablefromEntityModel(tableId, modelId);
        if (result.code != 0) {
            linkRemovalFailed = true;
            return ResultMsg{result.code, "removeMTablefromEntityModel ERROR: " + result.message};
        }
    }
    // The rows go only when no other model version links to the table.
    const bool onlyThisModel =
        linkedModels.empty() || (linkedModels.size() == 1 && linkedModels.front() == modelId);
    if (!onlyThisModel) return result;

    InstanceDataManager writer(session, 0);
    writer.deleteITableDataByCondition("T_M_NormalColumn",
                                       {condition("T_M_EntityTableID", " = ", StringHelper::int2String(tableId))});
    return writer.deleteITableDataById("T_M_EntityTable", tableId);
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
    forEachRow(_pSession,
               "SELECT ID,Name,Version,Description,T_M_EntityModelID,isDeleted,addVersion,delVersion,"
               "DisplayName, innerName,countType from T_M_EntityTable where T_M_EntityModelID = " +
                   StringHelper::int2String(modelId) + " and isDeleted=0; ",
               result, [&](ResultSetI& row) {
                   MTable table;
                   readTable(row, table);
                   owned.push_back(table);
               });
    std::list<MTable> linked;
    forEachRow(_pSession,
               "select A.ID, A.Name, A.Version, A.Description,  A.isDeleted, A.addVersion, "
               "A.delVersion, A.DisplayName, A.innerName, A.countType  from t_m_entitytable A, "
               "t_m_r_modeltable B  where A.ID = B.t_m_entitytableID and B.t_m_entitymodelID = " +
                   StringHelper::int2String(modelId) + ";",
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
    if (table.ID >= 1) {
        MTable stored;
        result = getMTableById(table.ID, stored);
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
    if (!linked) {
        result = insertAndCommit(_pSession,
                                 makeRow("T_M_R_ModelTable",
                                         {{"T_M_EntityModelID", table.T_M_EntityModelID},
                                          {"T_M_EntityTableID", table.ID}}));
    }
    if (result.code == 0) result.message = finalMessage;
    return result;
}

ResultMsg MetaDataManager::updateMTable(MTable table) {
    if (_pSession == nullptr) return noSession();
    return updateRows(_pSession,
                      makeRow("T_M_EntityTable",
                              {{"Name", table.Name},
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
    writer.deleteITableDataByCondition("t_m_r_modeltable",
                                       {condition("T_M_EntityTableID", " = ", StringHelper::int2String(tableId), " and "),
                                        condition("t_m_entitymodelID", " = ", StringHelper::int2String(modelId))});
    return _pSession->commit();
}

ResultMsg MetaDataManager::delMTableByIdFromEntityModel(int tableId, int modelId) {
    bool linkRemovalFailed = false;
    return deleteTableFromModel(*this, tableId, modelId, nullptr, linkRemovalFailed);
}

ResultMsg MetaDataManager::delMTableByEntityModelId(int modelId) {
    if (_pSession == nullptr) return noSession();

    MEntityModel model;
    getEntityModelByID(modelId, model);
    if (model.isReleased == 1) {
        return ResultMsg{1, "该MTable所属数据模型已经发布，不允许删除Table!"};
    }
    std::list<MTable> tables;
    getMTableListByEntityModelId(modelId, tables);
    // The links are read before the first link removal commits: that commit
    // also carries a queued delete of the version's own row, and the link
    // lookup joins on that row, so a later lookup would find no link to remove.
    std::vector<std::list<int>> linkedModels(tables.size());
    auto links = linkedModels.begin();
    for (const MTable& table : tables) getEntityModelIDListTableLinked(table.ID, *links++);
    // A table refused here (a locked version) stays and is not reported. A
    // batch that failed on its way (a link removal commits what is pending)
    // is reported, so a rolled-back deletion never reads as success.
    ResultMsg failedBatch;
    links = linkedModels.begin();
    for (const MTable& table : tables) {
        bool linkRemovalFailed = false;
        ResultMsg result = deleteTableFromModel(*this, table.ID, modelId, &*links++, linkRemovalFailed);
        if (linkRemovalFailed && failedBatch.code == 0) failedBatch = result;
    }
    ResultMsg committed = _pSession->commit();
    return committed.code == 0 && failedBatch.code != 0 ? failedBatch : committed;
}

}  // namespace VarnelSpace
