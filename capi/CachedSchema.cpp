#include "capi/CachedSchema.h"

#include "capi/Call.h"
#include "instance/SchemaStatements.h"
#include "sql/ColumnKind.h"

namespace vnl::capi {
namespace {

bool isRowIdName(const std::string& name) {
    return name.size() == 2 && (name[0] == 'I' || name[0] == 'i') && (name[1] == 'D' || name[1] == 'd');
}

const CachedColumn kRowId{"ID", vnl::sql::codeOf(vnl::sql::ColumnKind::Integer)};

}  // namespace

std::vector<CachedTable> cachedTables(const VarnelSpace::InstanceDataManager& manager) {
    std::vector<CachedTable> tables;
    for (const VarnelSpace::MTable& cached : manager.metaDataCache.tableList) {
        CachedTable& table = tables.emplace_back();
        table.id = cached.ID;
        table.name = vnl::instance::declaredName(cached.innerName, cached.Name);
        for (const VarnelSpace::MNormalColumn& column : manager.metaDataCache.columnList) {
            if (column.T_M_EntityTableID != cached.ID) continue;
            table.columns.push_back(CachedColumn{vnl::instance::declaredName(column.innerName, column.Name),
                                                 vnl::sql::asInstanceColumnCode(column.DataType)});
        }
    }
    return tables;
}

const CachedTable* findTable(const std::vector<CachedTable>& tables, const char* name) {
    if (name == nullptr) return nullptr;
    for (const CachedTable& table : tables) {
        if (table.name == name) return &table;
    }
    return nullptr;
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

int bindConditions(const CachedTable& table, const vnl_condition* conditions, int count,
                   std::vector<vnl::sql::BoundCondition>& bound) {
    bound.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const vnl_condition& condition = conditions[i];
        if (condition.operation == nullptr || !vnl::sql::isComparison(condition.operation)) {
            return badArgument("condition " + std::to_string(i) + ": operation not one of = != <> < <= > >= like");
        }
        if (condition.value == nullptr) return badArgument("condition " + std::to_string(i) + ": value is NULL");
        const CachedColumn* column = findColumn(table, condition.column);
        if (column == nullptr) return refuse(missingColumn(table, condition.column));
        bound.push_back({column->name, condition.operation, condition.value});
    }
    return VNL_OK;
}

bool isPlainName(const char* name) {
    if (name == nullptr || name[0] == '\0' || (name[0] >= '0' && name[0] <= '9')) return false;
    for (const char* at = name; *at != '\0'; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        const bool fits =
            c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!fits) return false;
    }
    return true;
}

}  // namespace vnl::capi
