#include "capi/CachedSchema.h"

#include "instance/SchemaStatements.h"
#include "sql/ColumnKind.h"

namespace vnl::capi {
namespace {

bool isRowIdName(const std::string& name) {
    return name.size() == 2 && (name[0] == 'I' || name[0] == 'i') && (name[1] == 'D' || name[1] == 'd');
}

const CachedColumn kRowId{"ID", vnl::sql::codeOf(vnl::sql::ColumnKind::Integer)};

}  // namespace

bool findTable(const VarnelSpace::InstanceDataManager& manager, const char* name, CachedTable& table) {
    if (name == nullptr) return false;
    const std::string wanted(name);
    for (const VarnelSpace::MTable& cached : manager.metaDataCache.tableList) {
        if (vnl::instance::declaredName(cached.innerName, cached.Name) != wanted) continue;
        table.id = cached.ID;
        table.name = wanted;
        table.columns.clear();
        for (const VarnelSpace::MNormalColumn& column : manager.metaDataCache.columnList) {
            if (column.T_M_EntityTableID != cached.ID) continue;
            table.columns.push_back(CachedColumn{vnl::instance::declaredName(column.innerName, column.Name),
                                                 vnl::sql::asInstanceColumnCode(column.DataType)});
        }
        return true;
    }
    return false;
}

const CachedColumn* findColumn(const CachedTable& table, const char* name) {
    if (name == nullptr) return nullptr;
    const std::string wanted(name);
    for (const CachedColumn& column : table.columns) {
        if (column.name == wanted) return &column;
    }
    return isRowIdName(wanted) ? &kRowId : nullptr;
}

std::string missingTable(const char* name) {
    return std::string("the instance has no table \"") + (name != nullptr ? name : "") + "\"";
}

std::string missingColumn(const CachedTable& table, const char* name) {
    return "table \"" + table.name + "\" has no column \"" + (name != nullptr ? name : "") + "\"";
}

bool isBlobKind(int kind) { return vnl::sql::kindOf(kind) == vnl::sql::ColumnKind::Blob; }

}  // namespace vnl::capi
