// Folders of a model version (T_M_Folder) and the tables placed in them
// (T_M_R_FolderTable). Nothing else in the catalogue changes here.

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "catalogue/CatalogueWrites.h"
#include "catalogue/RecordReaders.h"
#include "sql/NoSession.h"
#include "sql/Query.h"
#include "sql/Rows.h"

namespace VarnelSpace {

using namespace vnl::catalogue;
using namespace vnl::sql;

namespace {

const char* const kFolderColumns =
    "SELECT \tID,Name,Description,folderType,T_M_FolderID, T_M_EntityModelID from T_M_Folder  where  ";

const char* const kPlacedTableColumns =
    "SELECT \tA.ID,A.Name,A.Version,A.Description,A.T_M_EntityModelID,A.isDeleted,A.addVersion,"
    "A.delVersion, A.DisplayName, A.innerName,A.countType";

}  // namespace

ResultMsg MetaDataManager::getMFolderById(int folderId, MFolder& folder) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession, kFolderColumns + std::string("ID = ") + StringHelper::int2String(folderId) + " ;", result,
               [&](ResultSetI& row) {
                   // The whole record is replaced, Version and DisplayName included.
                   MFolder found;
                   readFolder(row, found);
                   folder = found;
               });
    return result;
}

ResultMsg MetaDataManager::getMFoldersFromEntityModel(int modelId, std::list<MFolder>& folders) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               kFolderColumns + std::string("T_M_EntityModelID = ") + StringHelper::int2String(modelId) + " ;", result,
               [&](ResultSetI& row) {
                   MFolder folder;
                   readFolder(row, folder);
                   folders.push_back(folder);
               });
    return result;
}

ResultMsg MetaDataManager::getMTablesFromMFolder(int folderId, std::list<MTable>& tables) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               kPlacedTableColumns +
                   std::string("  from T_M_EntityTable A, T_M_R_FolderTable B   where  A.ID = "
                               "B.T_M_EntityTableID and B.T_M_FolderID = ") +
                   StringHelper::int2String(folderId) + " ;",
               result, [&](ResultSetI& row) {
                   MTable table;
                   readTable(row, table);
                   tables.push_back(table);
               });
    return result;
}

ResultMsg MetaDataManager::getMTablesFromEntityModel(int modelId, std::list<MTableOfFolder>& tables) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               kPlacedTableColumns +
                   std::string(", C.ID  from T_M_EntityTable A, T_M_R_FolderTable B , T_M_Folder C  "
                               "where  A.ID = B.T_M_EntityTableID and B.T_M_FolderID = C.ID and "
                               "C.T_M_EntityModelID = ") +
                   StringHelper::int2String(modelId) + " ;",
               result, [&](ResultSetI& row) {
                   MTableOfFolder table;
                   readTable(row, table);
                   table.T_M_FolderID = row.getInt(12);
                   tables.push_back(table);
               });
    return result;
}

ResultMsg MetaDataManager::addMFolder(MFolder folder) {
    if (_pSession == nullptr) return noSession();
    return insertAndCommit(_pSession, makeRow("T_M_Folder", {{"ID", ColumnKind::Integer, "NULL"},
                                                             {"Name", folder.Name},
                                                             {"Description", folder.Description},
                                                             {"folderType", folder.folderType},
                                                             {"T_M_FolderID", folder.T_M_FolderID},
                                                             {"T_M_EntityModelID", folder.T_M_EntityModelID}}));
}

ResultMsg MetaDataManager::addMTableToMFolder(int tableId, int folderId) {
    if (_pSession == nullptr) return noSession();

    MTable table;
    ResultMsg read = getMTableById(tableId, table);
    if (read.code != 0) return read;
    if (table.ID < 1) return ResultMsg{1, " tableId 不合理，不存在对应MTable元数据!"};
    MFolder folder;
    read = getMFolderById(folderId, folder);
    if (read.code != 0) return read;
    if (folder.ID < 1) return ResultMsg{1, " folderId 不合理，不存在对应MFolder元数据!"};

    return insertAndCommit(_pSession, makeRow("T_M_R_FolderTable", {{"ID", ColumnKind::Integer, "NULL"},
                                                                    {"T_M_EntityTableID", tableId},
                                                                    {"T_M_FolderID", folderId}}));
}

ResultMsg MetaDataManager::removeMTableFromMFolder(int tableId, int folderId) {
    if (_pSession == nullptr) return noSession();
    InstanceDataManager writer(_pSession, 0);
    ResultMsg queued = writer.deleteITableDataByCondition(
        "T_M_R_FolderTable", {condition("T_M_EntityTableID", " = ", StringHelper::int2String(tableId), " and "),
                              condition("T_M_FolderID", " = ", StringHelper::int2String(folderId))});
    if (queued.code != 0) return queued;
    return _pSession->commit();
}

ResultMsg MetaDataManager::delMFolder(int folderId) {
    if (_pSession == nullptr) return noSession();
    // Placements and folder row go in one transaction; sub-folders stay.
    InstanceDataManager writer(_pSession, 0);
    ResultMsg result = writer.deleteITableDataByCondition(
        "T_M_R_FolderTable", {condition("T_M_FolderID", " = ", StringHelper::int2String(folderId))});
    if (result.code == 0) result = writer.deleteITableDataById("T_M_Folder", folderId);
    if (result.code != 0) return result;
    return _pSession->commit();
}

}  // namespace VarnelSpace
