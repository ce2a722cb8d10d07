#pragma once

// Operations on the catalogue database: entity models and their versions,
// tables, columns, folders. Bound to a session on the catalogue file, which it
// does not own. Reads run at once; writes queue SQL on the session and most of
// them commit at once.

#include <list>
#include <string>

#include "Export.h"
#include "Records.h"
#include "ResultMsg.h"

namespace VarnelSpace {

class VNLSession;

class VNL_API MetaDataManager {
public:
    explicit MetaDataManager(VNLSession* session);
    ~MetaDataManager();
    MetaDataManager(const MetaDataManager&) = delete;
    MetaDataManager& operator=(const MetaDataManager&) = delete;

    // Gives an empty catalogue file its tables.
    ResultMsg createMetaDataDBTables();

    // Entity models and versions.
    ResultMsg addEntityModel(MEntityModel& model);
    ResultMsg updateEntityModel(MEntityModel model);
    ResultMsg getEntityModelList(std::list<MEntityModel>& models);
    ResultMsg getEntityModelByID(int id, MEntityModel& model);
    ResultMsg getEntityModelByVersion(int version, std::string name, MEntityModel& model);
    ResultMsg getCurrMaxVersionNoFromDB(int& maxVersion, std::string name);
    // The lock flag comes back in the result's code.
    ResultMsg isEntityModelVersionLocked(int version, std::string name);
    ResultMsg lockEntityModelVersion(int id);
    ResultMsg unlockEntityModelVersion(int id);
    ResultMsg releaseEntityModel(int version, std::string name);

    // Catalogue tables.
    ResultMsg addMTable(MTable table);
    ResultMsg updateMTable(MTable table);
    ResultMsg getMTableById(int id, MTable& table);
    ResultMsg getMTableListByEntityModelId(int modelId, std::list<MTable>& tables);
    ResultMsg getEntityModelIDListTableLinked(int tableId, std::list<int>& modelIds);
    ResultMsg removeMTablefromEntityModel(int tableId, int modelId);
    // Queues the deletes; the caller commits.
    ResultMsg delMTableByIdFromEntityModel(int tableId, int modelId);
    ResultMsg delMTableByEntityModelId(int modelId);

    // Catalogue columns.
    ResultMsg addMNormalColumn(MNormalColumn column);
    // Queued; the caller commits.
    ResultMsg updateMNormalColumn(MNormalColumn column);
    // Queued; the caller commits.
    ResultMsg delMNormalColumnById(int columnId, int modelId);
    ResultMsg getMNormalColumnById(int id, MNormalColumn& column);
    ResultMsg getMNormalColumnListByTableId(int tableId, std::list<MNormalColumn>& columns);
    // fallbackFilter: 0 live columns by model id, 1 all of them, other values none.
    ResultMsg getMNormalColumnListByEntityModelId(int modelId, std::list<MNormalColumn>& columns,
                                                  int fallbackFilter);

    // Everything the catalogue holds about one model version.
    ResultMsg getMetaDataByVersion(int version, std::string name, MMetaDataSet& metaData);
    // What changed from one version of a model to another; changes are appended.
    ResultMsg diffVersions(std::string modelName, int fromVersion, int toVersion,
                           std::list<IVersionChange>& changes);

    // Folders.
    ResultMsg addMFolder(MFolder folder);
    ResultMsg getMFolderById(int folderId, MFolder& folder);
    ResultMsg getMFoldersFromEntityModel(int modelId, std::list<MFolder>& folders);
    ResultMsg delMFolder(int folderId);
    ResultMsg addMTableToMFolder(int tableId, int folderId);
    ResultMsg removeMTableFromMFolder(int tableId, int folderId);
    ResultMsg getMTablesFromMFolder(int folderId, std::list<MTable>& tables);
    ResultMsg getMTablesFromEntityModel(int modelId, std::list<MTableOfFolder>& tables);

    // Model version deletion.
    ResultMsg delEntityModelById(int id);
    ResultMsg delEntityModelByVersion(int version, std::string name);

    VNLSession* _pSession;
};

}  // namespace VarnelSpace
