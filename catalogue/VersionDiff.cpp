// What changed from one version of a model to another: tables and columns
// added, removed or changed, matched by the upgrade's identity rules.

#include <unordered_map>
#include <unordered_set>

#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "catalogue/VersionIdentity.h"
#include "sql/NoSession.h"

namespace VarnelSpace {

using namespace vnl::catalogue;

namespace {

// Collects "Field: old -> new" for every field that differs.
class FieldChanges {
public:
    void compare(const char* field, const std::string& before, const std::string& after) {
        if (before == after) return;
        if (!_text.empty()) _text += "; ";
        _text += std::string(field) + ": " + before + " -> " + after;
    }
    void compare(const char* field, int before, int after) {
        compare(field, StringHelper::int2String(before), StringHelper::int2String(after));
    }
    const std::string& text() const { return _text; }

private:
    std::string _text;
};

// The fields tables and columns share. Ids and version numbers are not compared.
template <typename Record>
void compareCommonFields(FieldChanges& changes, const Record& before, const Record& after) {
    changes.compare("Name", before.Name, after.Name);
    changes.compare("Description", before.Description, after.Description);
    changes.compare("DisplayName", before.DisplayName, after.DisplayName);
    changes.compare("isDeleted", before.isDeleted, after.isDeleted);
    changes.compare("innerName", before.innerName, after.innerName);
}

std::string tableChanges(const MTable& before, const MTable& after) {
    FieldChanges changes;
    compareCommonFields(changes, before, after);
    changes.compare("countType", before.countType, after.countType);
    return changes.text();
}

std::string columnChanges(const MNormalColumn& before, const MNormalColumn& after) {
    FieldChanges changes;
    compareCommonFields(changes, before, after);
    changes.compare("DefaultValue", before.DefaultValue, after.DefaultValue);
    changes.compare("DataType", before.DataType, after.DataType);
    changes.compare("isIndex", before.isIndex, after.isIndex);
    changes.compare("isOnly", before.isOnly, after.isOnly);
    changes.compare("isAutoIncrement", before.isAutoIncrement, after.isAutoIncrement);
    changes.compare("MaxLength", before.MaxLength, after.MaxLength);
    changes.compare("MinLength", before.MinLength, after.MinLength);
    changes.compare("NumLength", before.NumLength, after.NumLength);
    changes.compare("NumPresision", before.NumPresision, after.NumPresision);
    changes.compare("isFindKey", before.isFindKey, after.isFindKey);
    changes.compare("interfaceAttrType", before.interfaceAttrType, after.interfaceAttrType);
    changes.compare("FkType", before.FkType, after.FkType);
    return changes.text();
}

IVersionChange tableChange(int kind, const MTable& table, std::string detail = "") {
    IVersionChange change;
    change.kind = kind;
    change.tableName = table.Name;
    change.tableInnerName = table.innerName;
    change.detail = std::move(detail);
    return change;
}

IVersionChange columnChange(int kind, const MTable& table, const MNormalColumn& column, std::string detail = "") {
    IVersionChange change = tableChange(kind, table, std::move(detail));
    change.columnName = column.Name;
    change.columnInnerName = column.innerName;
    return change;
}

// Reads one version; a version the catalogue lacks is refused by name.
ResultMsg readVersion(MetaDataManager& catalogue, const std::string& modelName, int version, MMetaDataSet& metaData) {
    ResultMsg read = catalogue.getMetaDataByVersion(version, modelName, metaData);
    if (read.code != 0) return ResultMsg{read.code, "获取版本的元数据失败！" + read.message};
    if (metaData.entityModel.ID <= 0) {
        return ResultMsg{1, "模型 " + modelName + " 没有版本 " + StringHelper::int2String(version)};
    }
    return ResultMsg{};
}

// The earlier version's columns by identity, built once. A column whose
// table the earlier version lacks makes every search that would have
// scanned past it fail, as a scan in list order would.
class EarlierColumns {
public:
    EarlierColumns(const std::list<MNormalColumn>& columns, const VersionLookup& tables) {
        size_t position = 0;
        for (const MNormalColumn& column : columns) {
            const MTable* owner = tables.tableWithId(column.T_M_EntityTableID);
            if (owner == nullptr) {
                if (_firstOwnerless == kNone) _firstOwnerless = position;
            } else {
                _byIdentity.emplace(columnIdentity(column.Name, owner->innerName, column.addVersion),
                                    Found{position, &column});
            }
            ++position;
        }
    }

    // The earlier version's column that is the same column as wanted of table, or null.
    const MNormalColumn* sameColumn(const MTable& table, const MNormalColumn& wanted, ResultMsg& failed) const {
        auto found = _byIdentity.find(columnIdentity(wanted.Name, table.innerName, wanted.addVersion));
        const size_t matchAt = found != _byIdentity.end() ? found->second.position : kNone;
        if (_firstOwnerless != kNone && _firstOwnerless < matchAt) {
            failed = ResultMsg{1, "元数据出错，出现未找到的表名称！"};
            return nullptr;
        }
        return matchAt != kNone ? found->second.column : nullptr;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct Found {
        size_t position;
        const MNormalColumn* column;
    };
    std::unordered_map<std::string, Found> _byIdentity;
    size_t _firstOwnerless = kNone;
};

class VersionComparison {
public:
    VersionComparison(const MMetaDataSet& from, const MMetaDataSet& to, std::list<IVersionChange>& changes)
        : _from(from),
          _fromLookup(from),
          _toLookup(to),
          _earlierColumns(from.columnList, _fromLookup),
          _to(to),
          _changes(changes) {}

    // Tables of the later version in its order, each followed by its
    // columns; then the tables the later version no longer has.
    ResultMsg run() {
        std::unordered_set<const MTable*> keptTables;
        for (const MTable& table : _to.tableList) {
            const MTable* earlier = _fromLookup.sameTable(table);
            if (earlier == nullptr) {
                _changes.push_back(tableChange(1, table));
                for (const MNormalColumn* column : _toLookup.columnsOf(table.ID)) {
                    _changes.push_back(columnChange(3, table, *column));
                }
                continue;
            }
            keptTables.insert(earlier);
            const std::string detail = tableChanges(*earlier, table);
            if (!detail.empty()) _changes.push_back(tableChange(6, table, detail));
            ResultMsg compared = compareColumns(*earlier, table);
            if (compared.code != 0) return compared;
        }
        for (const MTable& table : _from.tableList) {
            if (keptTables.count(&table) != 0) continue;
            _changes.push_back(tableChange(2, table));
            for (const MNormalColumn* column : _fromLookup.columnsOf(table.ID)) {
                _changes.push_back(columnChange(4, table, *column));
            }
        }
        return ResultMsg{};
    }

private:
    // Added and changed columns of table in the later version's order, then
    // the columns of its earlier self that it no longer has.
    ResultMsg compareColumns(const MTable& earlier, const MTable& table) {
        std::unordered_set<const MNormalColumn*> keptColumns;
        for (const MNormalColumn* column : _toLookup.columnsOf(table.ID)) {
            ResultMsg failed;
            const MNormalColumn* before = _earlierColumns.sameColumn(table, *column, failed);
            if (failed.code != 0) return failed;
            if (before == nullptr) {
                _changes.push_back(columnChange(3, table, *column));
                continue;
            }
            keptColumns.insert(before);
            const std::string detail = columnChanges(*before, *column);
            if (!detail.empty()) _changes.push_back(columnChange(5, table, *column, detail));
        }
        for (const MNormalColumn* column : _fromLookup.columnsOf(earlier.ID)) {
            if (keptColumns.count(column) == 0) _changes.push_back(columnChange(4, earlier, *column));
        }
        return ResultMsg{};
    }

    const MMetaDataSet& _from;
    const VersionLookup _fromLookup;
    const VersionLookup _toLookup;
    const EarlierColumns _earlierColumns;
    const MMetaDataSet& _to;
    std::list<IVersionChange>& _changes;
};

}  // namespace

ResultMsg MetaDataManager::diffVersions(std::string modelName, int fromVersion, int toVersion,
                                        std::list<IVersionChange>& changes) {
    // Code 0 would read as "no changes".
    if (_pSession == nullptr) return vnl::sql::noSession(1);
    MMetaDataSet from;
    MMetaDataSet to;
    ResultMsg read = readVersion(*this, modelName, fromVersion, from);
    if (read.code == 0) read = readVersion(*this, modelName, toVersion, to);
    if (read.code != 0) return read;

    // Nothing is appended unless the whole comparison succeeds.
    std::list<IVersionChange> found;
    ResultMsg compared = VersionComparison(from, to, found).run();
    if (compared.code == 0) changes.splice(changes.end(), found);
    return compared;
}

}  // namespace VarnelSpace
