#pragma once

/// @file
/// Operations on the catalogue database: entity models and their versions,
/// tables, columns, folders. Bound to a session on the catalogue file, which it
/// does not own. Reads run at once; writes queue SQL on the session and most of
/// them commit at once.

#include <list>
#include <string>

#include "Export.h"
#include "Records.h"
#include "ResultMsg.h"

namespace VarnelSpace {

class VNLSession;

/// The catalogue's models, versions, tables, columns and folders.
///
/// Names and texts in the records handed in are GBK; they are stored as UTF-8,
/// and every record read back holds them as stored (UTF-8). Names handed in as
/// arguments (a model name) are GBK. A read that finds no row returns code 0 and
/// leaves the record as it was (ID stays 0). A manager without a session
/// (null) does nothing and returns code 0 with "_pSession = NULL !".
class VNL_API MetaDataManager {
public:
    /// Works on session, which the caller keeps and must outlive the manager.
    explicit MetaDataManager(VNLSession* session);
    /// Leaves the session open.
    ~MetaDataManager();
    MetaDataManager(const MetaDataManager&) = delete;
    MetaDataManager& operator=(const MetaDataManager&) = delete;

    /// Gives the catalogue file its tables; tables already there stay as they are.
    /// Returns code 0.
    ResultMsg createMetaDataDBTables();

    // Entity models and versions.
    /// Adds the next version of the model named model.Name (version 1 for a new
    /// name) and sets model.ID and model.Version; the version handed in is not used.
    /// Refused (code 1) while the highest version is unlocked. Message "<id>;".
    ResultMsg addEntityModel(MEntityModel& model);
    /// Writes model's fields into its row (by ID). Refused (code 1) when the version
    /// is locked, or when Name or Type differ from the stored row's.
    ResultMsg updateEntityModel(MEntityModel model);
    /// Appends every version of every model.
    ResultMsg getEntityModelList(std::list<MEntityModel>& models);
    /// Reads the version row with this ID.
    ResultMsg getEntityModelByID(int id, MEntityModel& model);
    /// Reads one version of the model named name (GBK).
    ResultMsg getEntityModelByVersion(int version, std::string name, MEntityModel& model);
    /// The highest version of the model named name (GBK); 0 when it has none.
    ResultMsg getCurrMaxVersionNoFromDB(int& maxVersion, std::string name);
    /// The lock flag comes back in the result's code: 1 "locked!", 0 "not locked!"
    /// (also for a version that does not exist).
    ResultMsg isEntityModelVersionLocked(int version, std::string name);
    /// Locks the version row with this ID (instance files are made from locked
    /// versions; a locked version's tables and columns cannot be deleted).
    ResultMsg lockEntityModelVersion(int id);
    /// Unlocks the version row with this ID.
    ResultMsg unlockEntityModelVersion(int id);
    /// Marks a locked version released (it can no longer be deleted). Refused
    /// (code 1) while the version is unlocked.
    ResultMsg releaseEntityModel(int version, std::string name);

    // Catalogue tables.
    /// Adds a table owned by the version table.T_M_EntityModelID and links it into
    /// that version; message "<id>;" of the new table. With table.ID of an existing
    /// table, updates that row and links it into table.T_M_EntityModelID instead
    /// (how a table is carried into a later version); message empty. An empty
    /// innerName becomes Name + "_" + Version; addVersion 0 becomes Version.
    /// A record read back holds UTF-8: convert its texts with
    /// StringHelper::UTF8ToGBK before handing it in again.
    ResultMsg addMTable(MTable table);
    /// Writes table's fields into its row (by ID) and commits.
    ResultMsg updateMTable(MTable table);
    /// Reads the table row with this ID.
    ResultMsg getMTableById(int id, MTable& table);
    /// Appends the tables of one version: those it owns (not deleted), then those
    /// linked into it from other versions.
    ResultMsg getMTableListByEntityModelId(int modelId, std::list<MTable>& tables);
    /// Appends the ids of the versions the table is linked into.
    ResultMsg getEntityModelIDListTableLinked(int tableId, std::list<int>& modelIds);
    /// Removes the table's link into one version and commits; the table row stays.
    ResultMsg removeMTablefromEntityModel(int tableId, int modelId);
    /// Removes the table from one version: its link, and (queued; the caller
    /// commits) its row and columns when no other version links to it. Refused
    /// (code 1) for a missing table or a locked version.
    ResultMsg delMTableByIdFromEntityModel(int tableId, int modelId);
    /// Removes every table of one version as delMTableByIdFromEntityModel does, then
    /// commits. Refused (code 1) for a released version.
    ResultMsg delMTableByEntityModelId(int modelId);

    // Catalogue columns.
    /// Adds a column to the table column.T_M_EntityTableID; message "<id>;". An
    /// empty innerName becomes Name + "_" + Version. Only DataType, MaxLength and
    /// NumPresision shape the instance column; the other flags are only stored.
    ResultMsg addMNormalColumn(MNormalColumn column);
    /// Queues writing column's fields into its row (by ID); the caller commits.
    ResultMsg updateMNormalColumn(MNormalColumn column);
    /// Retires the column from the version modelId on: queues setting its delVersion
    /// to that version (the row stays for earlier versions); the caller commits.
    /// Refused (code 1) for a missing column or table, or a locked version.
    ResultMsg delMNormalColumnById(int columnId, int modelId);
    /// Reads the column row with this ID.
    ResultMsg getMNormalColumnById(int id, MNormalColumn& column);
    /// Appends every column row of the table, retired ones included.
    ResultMsg getMNormalColumnListByTableId(int tableId, std::list<MNormalColumn>& columns);
    /// Appends the columns live in one version (added at or before it, not retired
    /// by it) of every table linked into it. When there are none, fallbackFilter
    /// decides: 0 the columns naming the version row directly and not deleted,
    /// 1 all of those, other values nothing.
    ResultMsg getMNormalColumnListByEntityModelId(int modelId, std::list<MNormalColumn>& columns, int fallbackFilter);

    /// Everything the catalogue holds about one model version: its row, tables and
    /// live columns. A missing version is not a failure: the lists stay empty.
    ResultMsg getMetaDataByVersion(int version, std::string name, MMetaDataSet& metaData);
    /// What changed from one version of a model to another; changes are appended.
    /// Refused (code 1) when the model lacks either version.
    ResultMsg diffVersions(std::string modelName, int fromVersion, int toVersion, std::list<IVersionChange>& changes);

    // Folders.
    /// Adds a folder to the version folder.T_M_EntityModelID; message "<id>;".
    ResultMsg addMFolder(MFolder folder);
    /// Reads the folder row with this ID.
    ResultMsg getMFolderById(int folderId, MFolder& folder);
    /// Appends the folders of one version.
    ResultMsg getMFoldersFromEntityModel(int modelId, std::list<MFolder>& folders);
    /// Deletes the folder and its placements in one commit; sub-folders and tables stay.
    ResultMsg delMFolder(int folderId);
    /// Places a table in a folder. Refused (code 1) when either does not exist.
    ResultMsg addMTableToMFolder(int tableId, int folderId);
    /// Takes a table out of a folder.
    ResultMsg removeMTableFromMFolder(int tableId, int folderId);
    /// Appends the tables placed in the folder.
    ResultMsg getMTablesFromMFolder(int folderId, std::list<MTable>& tables);
    /// Appends every table placed in a folder of the version, with its folder.
    ResultMsg getMTablesFromEntityModel(int modelId, std::list<MTableOfFolder>& tables);

    // Model version deletion.
    /// Deletes the version row with this ID and its tables (as
    /// delMTableByEntityModelId) in one commit. Refused (code 1) when released.
    ResultMsg delEntityModelById(int id);
    /// Deletes one version of the model named name (GBK) as delEntityModelById does.
    ResultMsg delEntityModelByVersion(int version, std::string name);

    /// The catalogue session; not owned.
    VNLSession* _pSession;
};

}  // namespace VarnelSpace
