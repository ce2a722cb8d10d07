// The metadata cache of an instance database and the lookups that answer from it.

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "instance/CatalogueSession.h"
#include "sql/NoSession.h"

namespace VarnelSpace {
namespace {

const ResultMsg kBadTableId{0, " tableId <=0 "};

}  // namespace

ResultMsg InstanceDataManager::initialMetaDataCache() {
    if (_pSession == nullptr) return vnl::sql::noSession(1);

    ResultMsg info = getEntityModelInstanceInfo(instanceInfo);
    if (info.code != 0) return ResultMsg{info.code, "未找到当前EntityModel的信息"};

    vnl::instance::CatalogueSession catalogue(_pSession);
    if (catalogue.openResult().code != 0) return catalogue.openResult();
    if (catalogue.session() == nullptr) return ResultMsg{0, catalogue.openResult().message};

    // The three reads run whatever each finds; the column read's result is the answer.
    // The information row holds the name as stored (UTF-8), while the catalogue
    // takes the host's narrow text and converts it itself.
    MetaDataManager reader(catalogue.session());
    reader.getEntityModelByVersion(instanceInfo.Version, StringHelper::UTF8ToGBK(instanceInfo.Name),
                                   metaDataCache.entityModel);
    metaDataCache.tableList.clear();
    reader.getMTableListByEntityModelId(metaDataCache.entityModel.ID, metaDataCache.tableList);
    metaDataCache.columnList.clear();
    return reader.getMNormalColumnListByEntityModelId(metaDataCache.entityModel.ID,
                                                      metaDataCache.columnList, 0);
}

ResultMsg InstanceDataManager::getMTableCacheByID(int tableId, MTable& table) {
    if (tableId <= 0) return kBadTableId;
    for (const MTable& cached : metaDataCache.tableList) {
        if (cached.ID == tableId) {
            table = cached;
            break;
        }
    }
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getMTableCacheByInnerName(std::string innerName, MTable& table) {
    if (innerName.empty()) return ResultMsg{0, " tableName.length() <= 0 "};
    // Cached names are stored text (UTF-8); the host's name is GBK.
    const std::string wanted = StringHelper::GBKToUTF8(innerName);
    for (const MTable& cached : metaDataCache.tableList) {
        if (cached.innerName == wanted) {
            table = cached;
            break;
        }
    }
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getMNormalColumnListByTableID(int tableId,
                                                             std::vector<MNormalColumn>& columns) {
    if (tableId <= 0) return kBadTableId;
    for (const MNormalColumn& cached : metaDataCache.columnList) {
        if (cached.T_M_EntityTableID == tableId) columns.push_back(cached);
    }
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getMTableInnerNameByName(std::string tableName,
                                                        std::string& innerName) {
    const std::string wanted = StringHelper::strToUpper(StringHelper::GBKToUTF8(tableName));
    for (const MTable& cached : metaDataCache.tableList) {
        if (StringHelper::strToUpper(cached.Name) == wanted) {
            innerName = cached.innerName;
            break;
        }
    }
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getMNormalColInnerNameByName(std::string tableInnerName,
                                                            std::string columnName,
                                                            std::string& innerName) {
    MTable table;
    getMTableCacheByInnerName(tableInnerName, table);
    const std::string wanted = StringHelper::strToUpper(StringHelper::GBKToUTF8(columnName));
    for (const MNormalColumn& cached : metaDataCache.columnList) {
        if (cached.T_M_EntityTableID == table.ID &&
            StringHelper::strToUpper(cached.Name) == wanted) {
            innerName = cached.innerName;
            break;
        }
    }
    return ResultMsg{};
}

}  // namespace VarnelSpace
