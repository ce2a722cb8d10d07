#include "catalogue/TableDeletion.h"

#include <list>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "sql/NoSession.h"
#include "sql/Rows.h"

namespace vnl::catalogue {

using namespace VarnelSpace;
using vnl::sql::condition;

namespace {

// What deleting one table from one model version takes, read before
// anything is written.
struct TableDeletion {
    // A failed read: the deletion, and any deletion it is part of, ends.
    ResultMsg failedRead;
    // The deletion is refused (code 1); a version's deletion keeps the table.
    ResultMsg refusal;
    int tableId = 0;
    int modelId = 0;
    // The versions that link to the table.
    std::list<int> linkedModels;
};

TableDeletion readTableDeletion(MetaDataManager& catalogue, int tableId, int modelId) {
    TableDeletion deletion;
    deletion.tableId = tableId;
    deletion.modelId = modelId;
    MTable table;
    deletion.failedRead = catalogue.getMTableById(tableId, table);
    if (deletion.failedRead.code != 0) return deletion;
    if (table.ID < 1) {
        deletion.refusal = ResultMsg{1, "该Table不存在!"};
        return deletion;
    }
    MEntityModel model;
    deletion.failedRead = catalogue.getEntityModelByID(modelId, model);
    if (deletion.failedRead.code != 0) return deletion;
    if (model.isVersionLocked == 1) {
        deletion.refusal = ResultMsg{1, "该MTable所属数据模型已经定版，不允许删除Table!"};
        return deletion;
    }
    deletion.failedRead = catalogue.getEntityModelIDListTableLinked(tableId, deletion.linkedModels);
    return deletion;
}

// Removes the table from its model version: its link, and its rows (queued)
// when no other version links to it.
ResultMsg writeTableDeletion(MetaDataManager& catalogue, const TableDeletion& deletion) {
    ResultMsg result;
    if (!deletion.linkedModels.empty()) {
        result = catalogue.removeMTablefromEntityModel(deletion.tableId, deletion.modelId);
        if (result.code != 0) return ResultMsg{result.code, "removeMTablefromEntityModel ERROR: " + result.message};
    }
    // The rows go only when no other model version links to the table.
    const std::list<int>& linked = deletion.linkedModels;
    const bool onlyThisModel = linked.empty() || (linked.size() == 1 && linked.front() == deletion.modelId);
    if (!onlyThisModel) return result;

    InstanceDataManager writer(catalogue._pSession, 0);
    result = writer.deleteITableDataByCondition(
        "T_M_NormalColumn", {condition("T_M_EntityTableID", " = ", StringHelper::int2String(deletion.tableId))});
    if (result.code != 0) return result;
    return writer.deleteITableDataById("T_M_EntityTable", deletion.tableId);
}

}  // namespace

ResultMsg deleteVersionTables(MetaDataManager& catalogue, int modelId, const std::function<ResultMsg()>& queueFirst) {
    VNLSession* session = catalogue._pSession;
    if (session == nullptr) return vnl::sql::noSession();

    MEntityModel model;
    ResultMsg read = catalogue.getEntityModelByID(modelId, model);
    if (read.code != 0) return read;
    if (model.isReleased == 1) return ResultMsg{1, "该MTable所属数据模型已经发布，不允许删除Table!"};
    std::list<MTable> tables;
    read = catalogue.getMTableListByEntityModelId(modelId, tables);
    if (read.code != 0) return read;
    // Everything is read before the first link removal commits: that commit
    // also carries what queueFirst queued (the version's own row), and the
    // link lookup joins on that row, so a later lookup would find no link.
    std::vector<TableDeletion> deletions;
    for (const MTable& table : tables) {
        deletions.push_back(readTableDeletion(catalogue, table.ID, modelId));
        if (deletions.back().failedRead.code != 0) return deletions.back().failedRead;
    }
    if (queueFirst) {
        ResultMsg queued = queueFirst();
        if (queued.code != 0) return queued;
    }
    // A table refused here (a locked version) stays and is not reported. A
    // batch that failed on its way (a link removal commits what is pending)
    // is reported, so a rolled-back deletion never reads as success.
    ResultMsg failedBatch;
    for (const TableDeletion& deletion : deletions) {
        if (deletion.refusal.code != 0) continue;
        ResultMsg result = writeTableDeletion(catalogue, deletion);
        if (result.code != 0 && failedBatch.code == 0) failedBatch = result;
    }
    ResultMsg committed = session->commit();
    return committed.code == 0 && failedBatch.code != 0 ? failedBatch : committed;
}

}  // namespace vnl::catalogue

namespace VarnelSpace {

ResultMsg MetaDataManager::delMTableByIdFromEntityModel(int tableId, int modelId) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    const vnl::catalogue::TableDeletion deletion = vnl::catalogue::readTableDeletion(*this, tableId, modelId);
    if (deletion.failedRead.code != 0) return deletion.failedRead;
    if (deletion.refusal.code != 0) return deletion.refusal;
    return vnl::catalogue::writeTableDeletion(*this, deletion);
}

ResultMsg MetaDataManager::delMTableByEntityModelId(int modelId) {
    return vnl::catalogue::deleteVersionTables(*this, modelId, {});
}

}  // namespace VarnelSpace
