// What an upgrade of an instance file to a later model version does, step
// by step: compares the version the file follows (the metadata cache) with
// the target version read from the catalogue and with the file's own schema.
// Nothing here changes the file or queues SQL.

#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "catalogue/VersionIdentity.h"
#include "instance/CatalogueSession.h"
#include "instance/FileSchema.h"
#include "instance/RowStatements.h"
#include "instance/SchemaStatements.h"
#include "platform/HostText.h"
#include "sql/NoSession.h"

namespace VarnelSpace {
namespace {

using vnl::catalogue::sameTable;
using vnl::catalogue::tableWithId;
using vnl::instance::FileColumn;
using vnl::instance::FileTable;
using vnl::instance::sameSqlName;

const ResultMsg kVersionOrderError{
    1, "元数据出错，出现低版本元数据添加版本却高于高版本的情况！"};
const ResultMsg kTableNameMissing{1, "元数据出错，出现未找到的表名称！"};
constexpr const char* kInfoTable = "T_I_EntityModelInstanceInfo";

std::string innerNameOf(const std::list<MTable>& tables, int id) {
    const MTable* table = tableWithId(tables, id);
    return table != nullptr ? table->innerName : std::string();
}

// The inner name of the table a column belongs to, looked up again only
// when the column names another table than the previous lookup did. A
// lookup that finds nothing keeps the earlier name.
class TableNameMemo {
public:
    explicit TableNameMemo(const std::list<MTable>& tables) : _tables(tables) {}
    const std::string& forTable(int tableId) {
        if (tableId != _lookedUpId) {
            _lookedUpId = tableId;
            if (const MTable* table = tableWithId(_tables, tableId)) _innerName = table->innerName;
        }
        return _innerName;
    }

private:
    const std::list<MTable>& _tables;
    int _lookedUpId = -1;
    std::string _innerName;
};

struct NewParts {
    std::list<MTable> tables;
    std::list<MNormalColumn> columns;
};

// Target tables the file's version lacks: no table of the same name and
// addVersion, the name missing or present with a lower addVersion.
ResultMsg findNewTables(const std::list<MTable>& current, const std::list<MTable>& target,
                        NewParts& parts) {
    for (const MTable& wanted : target) {
        if (sameTable(current, wanted) != nullptr) continue;
        for (const MTable& existing : current) {
            if (existing.Name != wanted.Name) continue;
            if (existing.addVersion > wanted.addVersion) return kVersionOrderError;
            break;
        }
        parts.tables.push_back(wanted);
    }
    return ResultMsg{};
}

// Target columns missing in existing tables; columns of new tables come with their table.
ResultMsg findNewColumns(const MMetaDataSet& current, const MMetaDataSet& target,
                         NewParts& parts) {
    TableNameMemo targetNames(target.tableList);
    TableNameMemo currentNames(current.tableList);
    for (const MNormalColumn& wanted : target.columnList) {
        const std::string& targetTable = targetNames.forTable(wanted.T_M_EntityTableID);
        const MNormalColumn* namesake = nullptr;
        bool same = false;
        for (const MNormalColumn& existing : current.columnList) {
            const std::string& currentTable = currentNames.forTable(existing.T_M_EntityTableID);
            if (targetTable.empty() || currentTable.empty()) return kTableNameMissing;
            if (existing.Name != wanted.Name || targetTable != currentTable) continue;
            if (existing.addVersion == wanted.addVersion) {
                same = true;
                break;
            }
            if (namesake == nullptr) namesake = &existing;
        }
        if (same) continue;
        if (namesake != nullptr) {
            if (namesake->addVersion > wanted.addVersion) return kVersionOrderError;
            parts.columns.push_back(wanted);
        } else if (tableWithId(parts.tables, wanted.T_M_EntityTableID) == nullptr) {
            parts.columns.push_back(wanted);
        }
    }
    return ResultMsg{};
}

std::list<MNormalColumn> columnsOfTable(const std::list<MNormalColumn>& all, int tableId) {
    std::list<MNormalColumn> columns;
    for (const MNormalColumn& column : all) {
        if (column.T_M_EntityTableID == tableId) columns.push_back(column);
    }
    return columns;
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

bool inCurrentVersion(const std::list<MTable>& current, const std::string& tableName) {
    for (const MTable& table : current) {
        if (sameSqlName(vnl::instance::declaredName(table.innerName, table.Name), tableName)) {
            return true;
        }
    }
    return false;
}

std::string gbk(const std::string& stored) { return vnl::platform::utf8ToHost(stored); }

// The table steps: a new table is created, or adopted when a table the
// file's version does not have already stands under its name exactly as
// the step would make it. Any other such table refuses the upgrade.
ResultMsg planTables(const NewParts& parts, const MMetaDataSet& current, const MMetaDataSet& target,
                     const std::vector<FileTable>& file, std::list<IUpgradeStep>& steps) {
    for (const MTable& table : parts.tables) {
        const std::list<MNormalColumn> columns = columnsOfTable(target.columnList, table.ID);
        const std::string name = vnl::instance::declaredName(table.innerName, table.Name);
        const FileTable* found = vnl::instance::findTable(file, name);
        if (found != nullptr && !inCurrentVersion(current.tableList, name)) {
            if (found->name != name || !madeAsCreated(*found, columns)) {
                return ResultMsg{1, "实例文件中已有表 " + gbk(found->name) +
                                        "，与升级要建的表不同，升级未做任何改动"};
            }
            steps.push_back(step(3, table.innerName, "", ""));
            continue;
        }
        steps.push_back(step(1, table.innerName, "", vnl::instance::createTableStatement(table, columns)));
    }
    return ResultMsg{};
}

// The column steps: a new column is added, or adopted when its table
// already has it under its inner name with the declared type the step would
// give. A column of that name with another type refuses the upgrade.
ResultMsg planColumns(const NewParts& parts, const MMetaDataSet& target,
                      const std::vector<FileTable>& file, std::list<IUpgradeStep>& steps) {
    for (const MNormalColumn& column : parts.columns) {
        const std::string table = innerNameOf(target.tableList, column.T_M_EntityTableID);
        const FileTable* inFile = vnl::instance::findTable(file, table);
        const FileColumn* found = inFile != nullptr ? vnl::instance::findColumn(*inFile, column.innerName) : nullptr;
        if (found != nullptr) {
            const std::string expected = vnl::instance::addedDeclaredType(column);
            if (found->name != column.innerName || !sameSqlName(found->declaredType, expected)) {
                return ResultMsg{1, "实例文件的表 " + gbk(inFile->name) + " 中已有列 " + gbk(found->name) +
                                        "（声明类型 " + gbk(found->declaredType) + "），与升级要加的列（" +
                                        gbk(expected) + "）不同，升级未做任何改动"};
            }
            steps.push_back(step(4, table, column.innerName, ""));
            continue;
        }
        steps.push_back(step(2, table, column.innerName, vnl::instance::addColumnStatement(table, column)));
    }
    return ResultMsg{};
}

std::string versionStatement(int version) {
    ITableData row;
    row.tableName = kInfoTable;
    row.columnCount = 1;
    row.columnNames[0] = "version";
    row.columnTypes[0] = 1;
    row.columnValues[0] = StringHelper::int2String(version);
    return vnl::instance::updateStatement(row, {IQueryCondition{"ID", "=", "1", ""}});
}

// The target version's metadata from the catalogue; a version the catalogue
// does not have would be recorded with nothing to describe it.
ResultMsg readTarget(VNLSession* session, const std::string& modelName, int targetVersion,
                     MMetaDataSet& target) {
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
    ResultMsg result = readTarget(_pSession, vnl::platform::utf8ToHost(metaDataCache.entityModel.Name),
                                  targetVersion, target);
    if (result.code != 0 || target.entityModel.ID <= 0) return result;

    NewParts parts;
    result = findNewTables(metaDataCache.tableList, target.tableList, parts);
    if (result.code == 0) result = findNewColumns(metaDataCache, target, parts);
    if (result.code != 0) return result;

    std::vector<FileTable> file;
    result = vnl::instance::readFileSchema(_pSession, file);
    if (result.code != 0) return result;

    // Appended only when the whole plan stands.
    std::list<IUpgradeStep> planned;
    result = planTables(parts, metaDataCache, target, file, planned);
    if (result.code == 0) result = planColumns(parts, target, file, planned);
    if (result.code != 0) return result;
    planned.push_back(step(5, kInfoTable, "", versionStatement(targetVersion)));
    steps.splice(steps.end(), planned);
    return ResultMsg{};
}

}  // namespace VarnelSpace
