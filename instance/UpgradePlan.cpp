// What an upgrade of an instance file to a later model version does, step
// by step: compares the version the file follows (the metadata cache) with
// the target version read from the catalogue and with the file's own schema.
// Nothing here changes the file or queues SQL.

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "catalogue/VersionIdentity.h"
#include "instance/CatalogueSession.h"
#include "instance/FileSchema.h"
#include "instance/FileSchemaIndex.h"
#include "instance/SchemaStatements.h"
#include "instance/UpgradeHistory.h"
#include "instance/UpgradeVersionRecord.h"
#include "platform/HostText.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"

namespace VarnelSpace {
namespace {

using vnl::catalogue::VersionLookup;
using vnl::instance::EarlierNames;
using vnl::instance::FileColumn;
using vnl::instance::FileTable;
using vnl::instance::sameSqlName;

const ResultMsg kVersionOrderError{1, "元数据出错，出现低版本元数据添加版本却高于高版本的情况！"};
const ResultMsg kTableNameMissing{1, "元数据出错，出现未找到的表名称！"};

// The inner name of the table of each column in list order, as a scan
// that looks a column's table up again only when it names another table
// than the previous lookup did would see it: a lookup that finds nothing
// keeps the earlier name. Worked out once for the whole list: a repeated
// scan gives every position the same name again (when the first column's
// table is unknown, the first scan already fails on its empty name).
std::vector<std::string> tableNamesInScan(const std::list<MNormalColumn>& columns, const VersionLookup& tables) {
    std::vector<std::string> names;
    names.reserve(columns.size());
    int lookedUpId = -1;
    std::string innerName;
    for (const MNormalColumn& column : columns) {
        if (column.T_M_EntityTableID != lookedUpId) {
            lookedUpId = column.T_M_EntityTableID;
            if (const MTable* table = tables.tableWithId(lookedUpId)) innerName = table->innerName;
        }
        names.push_back(innerName);
    }
    return names;
}

struct NewParts {
    std::list<MTable> tables;
    std::list<MNormalColumn> columns;
};

// Target tables the file's version lacks: no table of the same name and
// addVersion, the name missing or present with a lower addVersion.
ResultMsg findNewTables(const VersionLookup& current, const std::list<MTable>& target, NewParts& parts) {
    for (const MTable& wanted : target) {
        if (current.sameTable(wanted) != nullptr) continue;
        const MTable* namesake = current.firstNamed(wanted.Name);
        if (namesake != nullptr && namesake->addVersion > wanted.addVersion) return kVersionOrderError;
        parts.tables.push_back(wanted);
    }
    return ResultMsg{};
}

// The columns of the file's version by name and table, as a scan of them
// in list order for each target column finds them.
class CurrentColumns {
public:
    CurrentColumns(const std::list<MNormalColumn>& columns, const VersionLookup& tables) : _count(columns.size()) {
        const std::vector<std::string> tableNames = tableNamesInScan(columns, tables);
        size_t position = 0;
        for (const MNormalColumn& column : columns) {
            const std::string& table = tableNames[position];
            if (table.empty() && _firstWithoutTable == kNone) _firstWithoutTable = position;
            _sameAt.emplace(vnl::catalogue::columnIdentity(column.Name, table, column.addVersion), position);
            _firstNamesake.emplace(vnl::catalogue::columnIdentity(column.Name, table, 0), &column);
            ++position;
        }
    }

    // Whether wanted of the table targetTable is there: the scan ends at the
    // first column of the same identity, and fails at a column without a
    // table name before it. namesake is the first column of the same name
    // and table otherwise.
    ResultMsg find(const MNormalColumn& wanted, const std::string& targetTable, bool& same,
                   const MNormalColumn*& namesake) const {
        same = false;
        namesake = nullptr;
        if (_count == 0) return ResultMsg{};
        if (targetTable.empty()) return kTableNameMissing;
        auto match = _sameAt.find(vnl::catalogue::columnIdentity(wanted.Name, targetTable, wanted.addVersion));
        const size_t matchAt = match != _sameAt.end() ? match->second : kNone;
        if (_firstWithoutTable != kNone && _firstWithoutTable < matchAt) return kTableNameMissing;
        same = matchAt != kNone;
        if (!same) {
            auto first = _firstNamesake.find(vnl::catalogue::columnIdentity(wanted.Name, targetTable, 0));
            if (first != _firstNamesake.end()) namesake = first->second;
        }
        return ResultMsg{};
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t _count;
    size_t _firstWithoutTable = kNone;
    std::unordered_map<std::string, size_t> _sameAt;
    std::unordered_map<std::string, const MNormalColumn*> _firstNamesake;
};

// Target columns missing in existing tables; columns of new tables come with their table.
ResultMsg findNewColumns(const MMetaDataSet& current, const VersionLookup& currentLookup, const MMetaDataSet& target,
                         const VersionLookup& targetLookup, NewParts& parts) {
    const CurrentColumns existing(current.columnList, currentLookup);
    const std::vector<std::string> targetTables = tableNamesInScan(target.columnList, targetLookup);
    std::unordered_set<int> newTables;
    for (const MTable& table : parts.tables) newTables.insert(table.ID);
    size_t position = 0;
    for (const MNormalColumn& wanted : target.columnList) {
        bool same = false;
        const MNormalColumn* namesake = nullptr;
        ResultMsg found = existing.find(wanted, targetTables[position++], same, namesake);
        if (found.code != 0) return found;
        if (same) continue;
        if (namesake != nullptr) {
            if (namesake->addVersion > wanted.addVersion) return kVersionOrderError;
            parts.columns.push_back(wanted);
        } else if (newTables.count(wanted.T_M_EntityTableID) == 0) {
            parts.columns.push_back(wanted);
        }
    }
    return ResultMsg{};
}

IUpgradeStep step(int kind, std::string table, std::string column, std::string sql) {
    IUpgradeStep made;
    made.kind = kind;
    made.tableName = std::move(table);
    made.columnName = std::move(column);
    made.sql = std::move(sql);
    return made;
}

// True when the file's table is exactly what the CREATE TABLE would make:
// the ID key, then every column under its name with its declared type, in order.
bool madeAsCreated(const FileTable& found, const std::list<MNormalColumn>& columns) {
    if (found.columns.size() != columns.size() + 1) return false;
    const FileColumn& id = found.columns.front();
    if (id.name != "ID" || !sameSqlName(id.declaredType, "INTEGER") || !id.primaryKey) return false;
    auto column = found.columns.begin() + 1;
    for (const MNormalColumn& wanted : columns) {
        if (column->name != vnl::instance::declaredName(wanted.innerName, wanted.Name) ||
            !sameSqlName(column->declaredType, vnl::instance::createdDeclaredType(wanted))) {
            return false;
        }
        ++column;
    }
    return true;
}

std::string gbk(const std::string& stored) { return vnl::platform::utf8ToHost(stored); }

// What the versions of the model up to the file's own had, read from the
// catalogue when a step first finds its part in the file.
class History {
public:
    History(VNLSession* session, std::string storedModelName, int fileVersion)
        : _session(session), _modelName(std::move(storedModelName)), _fileVersion(fileVersion) {}

    ResultMsg names(const EarlierNames*& names) {
        if (!_read) {
            ResultMsg read = vnl::instance::withCatalogue(_session, [&](MetaDataManager& reader) {
                return vnl::instance::readEarlierNames(reader, _modelName, _fileVersion, _names);
            });
            if (read.code != 0) return read;
            _read = true;
        }
        names = &_names;
        return ResultMsg{};
    }

private:
    VNLSession* _session;
    std::string _modelName;
    int _fileVersion;
    bool _read = false;
    EarlierNames _names;
};

// The plan's lookups over both versions and the file, built once.
struct PlanInputs {
    const MMetaDataSet& target;
    const VersionLookup& targetLookup;
    const vnl::instance::FileTableIndex& file;
    History& history;
    const vnl::sql::Dialect& dialect;
};

// The table steps: a new table is created, or adopted when a table that no
// version up to the file's own had stands under its name exactly as the
// step would make it. Any other such table refuses the upgrade: one that
// such a version had holds that version's rows.
ResultMsg planTables(const NewParts& parts, PlanInputs& in, std::list<IUpgradeStep>& steps) {
    for (const MTable& table : parts.tables) {
        std::list<MNormalColumn> columns;
        for (const MNormalColumn* column : in.targetLookup.columnsOf(table.ID)) columns.push_back(*column);
        const std::string name = vnl::instance::declaredName(table.innerName, table.Name);
        const FileTable* found = in.file.find(name);
        if (found == nullptr) {
            steps.push_back(
                step(1, table.innerName, "", vnl::instance::createTableStatement(in.dialect, table, columns)));
            continue;
        }
        const EarlierNames* earlier = nullptr;
        ResultMsg read = in.history.names(earlier);
        if (read.code != 0) return read;
        if (const std::optional<int> version = earlier->tableVersion(found->name)) {
            return ResultMsg{1, "实例文件中已有表 " + gbk(found->name) + "，模型版本 " +
                                    StringHelper::int2String(*version) +
                                    " 已有此名的表，旧表的数据不能当作新表的，升级未做任何改动"};
        }
        if (found->name != name || !madeAsCreated(*found, columns)) {
            return ResultMsg{1, "实例文件中已有表 " + gbk(found->name) + "，与升级要建的表不同，升级未做任何改动"};
        }
        steps.push_back(step(3, table.innerName, "", ""));
    }
    return ResultMsg{};
}

// The column steps: a new column is added, or adopted when its table
// already has it under its inner name with the declared type the step would
// give and no version up to the file's own had a column of that name in
// that table. Any other such column refuses the upgrade.
ResultMsg planColumns(const NewParts& parts, PlanInputs& in, std::list<IUpgradeStep>& steps) {
    for (const MNormalColumn& column : parts.columns) {
        const MTable* owner = in.targetLookup.tableWithId(column.T_M_EntityTableID);
        const std::string table = owner != nullptr ? owner->innerName : std::string();
        const FileTable* inFile = in.file.find(table);
        const FileColumn* found = inFile != nullptr ? vnl::instance::findColumn(*inFile, column.innerName) : nullptr;
        if (found == nullptr) {
            steps.push_back(
                step(2, table, column.innerName, vnl::instance::addColumnStatement(in.dialect, table, column)));
            continue;
        }
        const EarlierNames* earlier = nullptr;
        ResultMsg read = in.history.names(earlier);
        if (read.code != 0) return read;
        if (const std::optional<int> version = earlier->columnVersion(inFile->name, found->name)) {
            return ResultMsg{1, "实例文件的表 " + gbk(inFile->name) + " 中已有列 " + gbk(found->name) + "，模型版本 " +
                                    StringHelper::int2String(*version) +
                                    " 的此表已有此名的列，旧列的数据不能当作新列的，升级未做任何改动"};
        }
        const std::string expected = vnl::instance::addedDeclaredType(column);
        if (found->name != column.innerName || !sameSqlName(found->declaredType, expected)) {
            return ResultMsg{1, "实例文件的表 " + gbk(inFile->name) + " 中已有列 " + gbk(found->name) + "（声明类型 " +
                                    gbk(found->declaredType) + "），与升级要加的列（" + gbk(expected) +
                                    "）不同，升级未做任何改动"};
        }
        steps.push_back(step(4, table, column.innerName, ""));
    }
    return ResultMsg{};
}

// The target version's metadata from the catalogue; a version the catalogue
// does not have would be recorded with nothing to describe it.
ResultMsg readTarget(VNLSession* session, const std::string& modelName, int targetVersion, MMetaDataSet& target) {
    return vnl::instance::withCatalogue(session, [&](MetaDataManager& reader) {
        ResultMsg read = reader.getMetaDataByVersion(targetVersion, modelName, target);
        if (read.code != 0) return ResultMsg{read.code, "获取目标版本的元数据失败！" + read.message};
        if (target.entityModel.ID <= 0) {
            return ResultMsg{1, "获取目标版本的元数据失败！目标版本不存在：" + modelName + " " +
                                    StringHelper::int2String(targetVersion)};
        }
        return ResultMsg{};
    });
}

}  // namespace

ResultMsg InstanceDataManager::planUpgrade(int targetVersion, std::list<IUpgradeStep>& steps) {
    if (_pSession == nullptr) return vnl::sql::noSession();

    if (metaDataCache.tableList.empty()) {
        ResultMsg loaded = initialMetaDataCache();
        if (loaded.code != 0) return loaded;
    }
    if (targetVersion <= instanceInfo.Version) {
        return ResultMsg{0, "目标版本号低于或等于当前版本，不必升级"};
    }

    // The cached name is the catalogue's stored text (UTF-8); the catalogue
    // reader takes the host's narrow text.
    MMetaDataSet target;
    ResultMsg result =
        readTarget(_pSession, vnl::platform::utf8ToHost(metaDataCache.entityModel.Name), targetVersion, target);
    if (result.code != 0 || target.entityModel.ID <= 0) return result;

    const VersionLookup currentLookup(metaDataCache);
    const VersionLookup targetLookup(target);
    NewParts parts;
    result = findNewTables(currentLookup, target.tableList, parts);
    if (result.code == 0) result = findNewColumns(metaDataCache, currentLookup, target, targetLookup, parts);
    if (result.code != 0) return result;

    std::vector<FileTable> file;
    result = vnl::instance::readFileSchema(_pSession, file);
    if (result.code != 0) return result;

    const vnl::instance::FileTableIndex fileIndex(file);
    History history(_pSession, metaDataCache.entityModel.Name, instanceInfo.Version);
    PlanInputs inputs{target, targetLookup, fileIndex, history, vnl::sql::dialectOf(_pSession)};
    // Appended only when the whole plan stands.
    std::list<IUpgradeStep> planned;
    result = planTables(parts, inputs, planned);
    if (result.code == 0) result = planColumns(parts, inputs, planned);
    if (result.code != 0) return result;
    planned.push_back(step(5, vnl::instance::kInstanceInfoTable, "",
                           vnl::instance::versionRecordStatement(StringHelper::int2String(targetVersion))));
    steps.splice(steps.end(), planned);
    return ResultMsg{};
}

}  // namespace VarnelSpace
