// Brings an instance database to a later version of its model: creates the
// tables and adds the columns the target version has and the file lacks,
// records the new version, and undoes its schema steps when one fails.

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/CatalogueSession.h"
#include "sql/NoSession.h"

namespace VarnelSpace {
namespace {

const ResultMsg kVersionOrderError{
    1, "元数据出错，出现低版本元数据添加版本却高于高版本的情况！"};
const ResultMsg kTableNameMissing{1, "元数据出错，出现未找到的表名称！"};

const MTable* findTableById(const std::list<MTable>& tables, int id) {
    for (const MTable& table : tables) {
        if (table.ID == id) return &table;
    }
    return nullptr;
}

std::string innerNameOf(const std::list<MTable>& tables, int id) {
    const MTable* table = findTableById(tables, id);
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
            if (const MTable* table = findTableById(_tables, tableId)) _innerName = table->innerName;
        }
        return _innerName;
    }

private:
    const std::list<MTable>& _tables;
    int _lookedUpId = -1;
    std::string _innerName;
};

struct UpgradePlan {
    std::list<MTable> newTables;
    std::list<MNormalColumn> newColumns;
};

// Target tables whose name is missing in the file, or present only with a lower addVersion.
ResultMsg findNewTables(const std::list<MTable>& current, const std::list<MTable>& target,
                        UpgradePlan& plan) {
    for (const MTable& wanted : target) {
        const MTable* namesake = nullptr;
        for (const MTable& existing : current) {
            if (existing.Name == wanted.Name) {
                namesake = &existing;
                break;
            }
        }
        if (namesake == nullptr || namesake->addVersion < wanted.addVersion) {
            plan.newTables.push_back(wanted);
        } else if (namesake->addVersion > wanted.addVersion) {
            return kVersionOrderError;
        }
    }
    return ResultMsg{};
}

// Target columns missing in existing tables; columns of new tables come with their table.
ResultMsg findNewColumns(const MMetaDataSet& current, const MMetaDataSet& target,
                         UpgradePlan& plan) {
    TableNameMemo targetNames(target.tableList);
    TableNameMemo currentNames(current.tableList);
    for (const MNormalColumn& wanted : target.columnList) {
        const std::string& targetTable = targetNames.forTable(wanted.T_M_EntityTableID);
        bool decided = false;
        for (const MNormalColumn& existing : current.columnList) {
            const std::string& currentTable = currentNames.forTable(existing.T_M_EntityTableID);
            if (targetTable.empty() || currentTable.empty()) return kTableNameMissing;
            if (existing.Name != wanted.Name || targetTable != currentTable) continue;
            if (existing.addVersion > wanted.addVersion) return kVersionOrderError;
            if (existing.addVersion < wanted.addVersion) plan.newColumns.push_back(wanted);
            decided = true;
            break;
        }
        if (!decided && findTableById(plan.newTables, wanted.T_M_EntityTableID) == nullptr) {
            plan.newColumns.push_back(wanted);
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

ITableData versionRow(int version) {
    ITableData row;
    row.tableName = "T_I_EntityModelInstanceInfo";
    row.columnCount = 1;
    row.columnNames[0] = "version";
    row.columnTypes[0] = 1;
    row.columnValues[0] = StringHelper::int2String(version);
    return row;
}

}  // namespace

ResultMsg InstanceDataManager::upgradeVersion(int targetVersion) {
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
    const std::string modelName = StringHelper::UTF8ToGBK(metaDataCache.entityModel.Name);
    MMetaDataSet target;
    {
        vnl::instance::CatalogueSession catalogue(_pSession);
        if (catalogue.openResult().code != 0) return catalogue.openResult();
        if (catalogue.session() == nullptr) return ResultMsg{0, catalogue.openResult().message};
        MetaDataManager reader(catalogue.session());
        ResultMsg read =
            reader.getMetaDataByVersion(targetVersion, modelName, target);
        if (read.code != 0) return ResultMsg{read.code, "获取目标版本的元数据失败！" + read.message};
    }
    // A version the catalogue does not have would be recorded with nothing to describe it.
    if (target.entityModel.ID <= 0) {
        return ResultMsg{1, "获取目标版本的元数据失败！目标版本不存在：" + modelName + " " +
                                StringHelper::int2String(targetVersion)};
    }

    UpgradePlan plan;
    ResultMsg result = findNewTables(metaDataCache.tableList, target.tableList, plan);
    if (result.code != 0) return result;
    result = findNewColumns(metaDataCache, target, plan);
    if (result.code != 0) return result;

    std::list<MTable> createdTables;
    std::list<MNormalColumn> addedColumns;
    // Drops what this upgrade made; the failure's code and message stay and
    // gain one text per undo call that fails.
    auto undo = [&](ResultMsg failure) {
        for (const MTable& table : createdTables) {
            ResultMsg dropped = delTableInstance(table.innerName);
            if (dropped.code != 0) failure.message += "\\ Rollback error:" + dropped.message;
        }
        for (const MNormalColumn& column : addedColumns) {
            ResultMsg removed = delNormalColumnInstance(
                innerNameOf(target.tableList, column.T_M_EntityTableID), column.innerName);
            if (removed.code != 0) failure.message += "\\ Rollback error:" + removed.message;
        }
        return failure;
    };

    for (const MTable& table : plan.newTables) {
        result = addMTableInstance(table, columnsOfTable(target.columnList, table.ID));
        if (result.code != 0) return undo(result);
        createdTables.push_back(table);
    }
    for (const MNormalColumn& column : plan.newColumns) {
        result = addNormalColumnInstance(innerNameOf(target.tableList, column.T_M_EntityTableID),
                                         column);
        if (result.code != 0) return undo(result);
        addedColumns.push_back(column);
    }

    std::list<IQueryCondition> rowOne{IQueryCondition{"ID", "=", "1", ""}};
    result = updateITableData(versionRow(targetVersion), rowOne);
    if (result.code == 0) result = _pSession->commit();
    if (result.code != 0) return undo(result);

    return initialMetaDataCache();
}

}  // namespace VarnelSpace
