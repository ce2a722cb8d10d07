// The metadata cache of an instance database and the lookups that answer from it.

#include <list>
#include <string>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "instance/CatalogueSession.h"
#include "platform/HostText.h"
#include "sql/NoSession.h"

namespace VarnelSpace {
namespace {

const ResultMsg kBadTableId{0, " tableId <=0 "};

// The forms a name is matched in, in this order: as handed in, which is how
// the cache hands names out (stored text, UTF-8), then converted from GBK,
// the host's narrow text. An ASCII name has one form.
std::vector<std::string> nameForms(const std::string& name) {
    std::string converted = vnl::platform::hostToUtf8(name);
    if (converted == name) return {name};
    return {name, std::move(converted)};
}

// The first record that matches the name in its first form that any record
// matches; null when none does.
template <typename Record, typename Matches>
const Record* findByName(const std::list<Record>& records, const std::string& name, Matches matches) {
    for (const std::string& form : nameForms(name)) {
        for (const Record& record : records) {
            if (matches(record, form)) return &record;
        }
    }
    return nullptr;
}

// Names compared without regard to letter case.
bool sameNameIgnoringCase(const std::string& cached, const std::string& wanted) {
    return StringHelper::strToUpper(cached) == StringHelper::strToUpper(wanted);
}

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
    ignoreResult(reader.getEntityModelByVersion(instanceInfo.Version, vnl::platform::utf8ToHost(instanceInfo.Name),
                                                metaDataCache.entityModel));
    metaDataCache.tableList.clear();
    ignoreResult(reader.getMTableListByEntityModelId(metaDataCache.entityModel.ID, metaDataCache.tableList));
    metaDataCache.columnList.clear();
    return reader.getMNormalColumnListByEntityModelId(metaDataCache.entityModel.ID, metaDataCache.columnList, 0);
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
    const MTable* found =
        findByName(metaDataCache.tableList, innerName,
                   [](const MTable& cached, const std::string& wanted) { return cached.innerName == wanted; });
    if (found != nullptr) table = *found;
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getMNormalColumnListByTableID(int tableId, std::vector<MNormalColumn>& columns) {
    if (tableId <= 0) return kBadTableId;
    for (const MNormalColumn& cached : metaDataCache.columnList) {
        if (cached.T_M_EntityTableID == tableId) columns.push_back(cached);
    }
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getMTableInnerNameByName(std::string tableName, std::string& innerName) {
    const MTable* found = findByName(
        metaDataCache.tableList, tableName,
        [](const MTable& cached, const std::string& wanted) { return sameNameIgnoringCase(cached.Name, wanted); });
    if (found != nullptr) innerName = found->innerName;
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getMNormalColInnerNameByName(std::string tableInnerName, std::string columnName,
                                                            std::string& innerName) {
    MTable table;
    ignoreResult(getMTableCacheByInnerName(tableInnerName, table));  // no table: no column matches
    const MNormalColumn* found =
        findByName(metaDataCache.columnList, columnName, [&](const MNormalColumn& cached, const std::string& wanted) {
            return cached.T_M_EntityTableID == table.ID && sameNameIgnoringCase(cached.Name, wanted);
        });
    if (found != nullptr) innerName = found->innerName;
    return ResultMsg{};
}

}  // namespace VarnelSpace
