// Entity models and their versions: rows of T_M_EntityModel, numbered per
// name, locked, unlocked and released.

#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/CatalogueWrites.h"
#include "catalogue/RecordReaders.h"
#include "platform/HostText.h"
#include "sql/NoSession.h"
#include "sql/Query.h"
#include "sql/Rows.h"

namespace VarnelSpace {

using namespace vnl::catalogue;
using namespace vnl::sql;

namespace {

const char* const kModelColumns =
    "SELECT \tID,Name,Version,Type,Description,isVersionLocked,isDeleted,isReleased, DisplayName "
    "from T_M_EntityModel where ";

// Sets isVersionLocked of one version row and commits.
ResultMsg setLockFlag(VNLSession* session, int id, const char* flag) {
    if (id < 1) return ResultMsg{1, "id <= 0 未保存EntityModel数据对象"};
    if (session == nullptr) return noSession();
    return updateRows(session, makeRow("T_M_EntityModel", {{"isVersionLocked", ColumnKind::Integer, flag}}),
                      {condition("ID", "=", StringHelper::int2String(id))}, true);
}

// The row of an insert (with ID, numbered by the database) or of an update;
// Type goes in as decimal text, the flags as the record holds them.
ITableData modelRow(const MEntityModel& model, bool forInsert) {
    ITableData row = makeRow("T_M_EntityModel", {});
    if (forInsert) appendFields(row, {{"ID", ColumnKind::Integer, "NULL"}});
    appendFields(row, {{"Name", model.Name},
                       {"Version", model.Version},
                       {"Type", ColumnKind::Text, StringHelper::int2String(model.Type)},
                       {"Description", model.Description},
                       {"isVersionLocked", model.isVersionLocked},
                       {"isDeleted", model.isDeleted},
                       {"isReleased", model.isReleased},
                       {"DisplayName", model.DisplayName}});
    return row;
}

}  // namespace

ResultMsg MetaDataManager::getEntityModelList(std::list<MEntityModel>& models) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               "SELECT \tID,Name,Version,Type,Description, isVersionLocked,isDeleted,isReleased, "
               "DisplayName from T_M_EntityModel  ; ",
               result, [&](ResultSetI& row) {
                   MEntityModel model;
                   readEntityModel(row, model);
                   models.push_back(model);
               });
    return result;
}

ResultMsg MetaDataManager::getEntityModelByID(int id, MEntityModel& model) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession, kModelColumns + std::string("ID = ") + StringHelper::int2String(id) + " ; ", result,
               [&](ResultSetI& row) { readEntityModel(row, model); });
    return result;
}

ResultMsg MetaDataManager::getEntityModelByVersion(int version, std::string name, MEntityModel& model) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               kModelColumns + std::string("Version = ") + StringHelper::int2String(version) +
                   " and Name = " + nameLiteral(name) + " ; ",
               result, [&](ResultSetI& row) { readEntityModel(row, model); });
    return result;
}

ResultMsg MetaDataManager::getCurrMaxVersionNoFromDB(int& maxVersion, std::string name) {
    if (_pSession == nullptr) return noSession();
    maxVersion = 0;
    ResultMsg result;
    // max() over no rows is NULL, which reads as 0.
    forEachRow(_pSession, "SELECT max(version) from T_M_EntityModel where name = " + nameLiteral(name) + " ; ", result,
               [&](ResultSetI& row) { maxVersion = row.getInt(1); });
    return result;
}

ResultMsg MetaDataManager::isEntityModelVersionLocked(int version, std::string name) {
    if (_pSession == nullptr) return noSession();
    MEntityModel model;
    ResultMsg read = getEntityModelByVersion(version, name, model);
    if (read.code != 0) return read;
    ResultMsg result{model.isVersionLocked, ""};
    result.message = result.code != 0 ? "locked!" : "not locked!";
    return result;
}

ResultMsg MetaDataManager::addEntityModel(MEntityModel& model) {
    if (_pSession == nullptr) return noSession();

    int maxVersion = -1;
    ResultMsg result = getCurrMaxVersionNoFromDB(maxVersion, model.Name);
    if (result.code != 0) return result;
    if (maxVersion < 0) return ResultMsg{1, "元模型库版本号异常，为负值"};

    int newVersion = 1;
    if (maxVersion != 0) {
        // A next version may only follow a locked highest version.
        MEntityModel highest;
        result = getEntityModelByVersion(maxVersion, model.Name, highest);
        if (result.code != 0) return result;
        if (highest.ID >= 1 && highest.isVersionLocked != 1) {
            return ResultMsg{1, "最大版本号对应数据模型，未定版。不能继续添加新的数据模型。"};
        }
        newVersion = maxVersion + 1;
    }
    // The record takes the new number and id only once the row is stored: on
    // a server another session may have added this very version first, and
    // the catalogue's unique index refuses the insert.
    MEntityModel added = model;
    added.Version = newVersion;
    int newId = 0;
    result = insertAndCommit(_pSession, modelRow(added, true), &newId);
    if (result.code != 0) return result;
    model.Version = newVersion;
    model.ID = newId;
    return result;
}

ResultMsg MetaDataManager::updateEntityModel(MEntityModel model) {
    if (_pSession == nullptr) return noSession();

    MEntityModel stored;
    ResultMsg result = getEntityModelByVersion(model.Version, model.Name, stored);
    if (result.code != 0) return result;
    if (stored.isVersionLocked == 1) {
        return ResultMsg{1, " 该版本数据模型已定版，不能修改。 版本号：" + StringHelper::int2String(model.Version)};
    }
    // Stored names are UTF-8; the stored row was looked up by this very
    // name, so they differ exactly when no such row exists.
    const bool nameDiffers = stored.Name != vnl::platform::hostToUtf8(model.Name);
    if (nameDiffers) result.message = " 数据模型的名称name不能修改!";
    if (stored.Type != model.Type) {
        result.code = 1;
        result.message += "  数据模型的类型Type暂时不支持修改!";
        return result;
    }
    if (nameDiffers) return ResultMsg{1, result.message};

    return updateRows(_pSession, modelRow(model, false), {condition("id", "=", StringHelper::int2String(model.ID))},
                      true);
}

ResultMsg MetaDataManager::lockEntityModelVersion(int id) { return setLockFlag(_pSession, id, "1"); }

ResultMsg MetaDataManager::unlockEntityModelVersion(int id) { return setLockFlag(_pSession, id, "0"); }

ResultMsg MetaDataManager::releaseEntityModel(int version, std::string name) {
    if (version < 1) return ResultMsg{1, "version <= 0 版本号不合理"};
    if (_pSession == nullptr) return noSession();
    MEntityModel model;
    ResultMsg read = getEntityModelByVersion(version, name, model);
    if (read.code != 0) return read;
    if (model.isVersionLocked == 0) return ResultMsg{1, "此版本数据模型未定版，请定版后重新尝试发布!"};
    return updateRows(_pSession, makeRow("T_M_EntityModel", {{"isReleased", ColumnKind::Integer, "1"}}),
                      {condition("version", "=", StringHelper::int2String(version), " and "),
                       condition("name", "=", nameLiteral(name))},
                      true);
}

}  // namespace VarnelSpace
