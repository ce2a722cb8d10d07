#include "instance/UpgradeHistory.h"

#include <algorithm>

#include "VarnelSpace/MetaDataManager.h"
#include "catalogue/VersionIdentity.h"
#include "instance/FileSchemaIndex.h"
#include "instance/SchemaStatements.h"
#include "platform/HostText.h"

namespace vnl::instance {

using VarnelSpace::MEntityModel;
using VarnelSpace::MMetaDataSet;
using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;
using VarnelSpace::ResultMsg;

namespace {

std::string columnKey(const std::string& table, const std::string& column) {
    const std::string folded = foldedSqlName(table);
    return std::to_string(folded.size()) + ':' + folded + foldedSqlName(column);
}

std::optional<int> versionIn(const std::unordered_map<std::string, int>& names, const std::string& key) {
    auto found = names.find(key);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

void keepLatest(std::unordered_map<std::string, int>& names, const std::string& key, int version) {
    auto [latest, fresh] = names.emplace(key, version);
    if (!fresh) latest->second = std::max(latest->second, version);
}

}  // namespace

std::optional<int> EarlierNames::tableVersion(const std::string& table) const {
    return versionIn(tables, foldedSqlName(table));
}

std::optional<int> EarlierNames::columnVersion(const std::string& table, const std::string& column) const {
    return versionIn(columns, columnKey(table, column));
}

ResultMsg readEarlierNames(VarnelSpace::MetaDataManager& reader, const std::string& storedModelName, int upToVersion,
                           EarlierNames& names) {
    std::list<MEntityModel> models;
    ResultMsg listed = reader.getEntityModelList(models);
    if (listed.code != 0) return ResultMsg{listed.code, "读取目录失败：" + listed.message};
    // The catalogue reader takes the host's narrow text.
    const std::string modelName = vnl::platform::utf8ToHost(storedModelName);
    for (const MEntityModel& model : models) {
        if (model.Name != storedModelName || model.Version > upToVersion) continue;
        MMetaDataSet earlier;
        ResultMsg snapshot = reader.getMetaDataByVersion(model.Version, modelName, earlier);
        if (snapshot.code != 0) return ResultMsg{snapshot.code, "读取目录失败：" + snapshot.message};
        const vnl::catalogue::VersionLookup lookup(earlier);
        for (const MTable& table : earlier.tableList) {
            const std::string tableName = declaredName(table.innerName, table.Name);
            keepLatest(names.tables, foldedSqlName(tableName), model.Version);
            for (const MNormalColumn* column : lookup.columnsOf(table.ID)) {
                keepLatest(names.columns, columnKey(tableName, declaredName(column->innerName, column->Name)),
                           model.Version);
            }
        }
    }
    return ResultMsg{};
}

}  // namespace vnl::instance
