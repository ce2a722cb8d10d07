// Row writes of an instance, queued on its session until vnl_instance_commit.
// Names are checked against the metadata cache and written as identifiers;
// values are UTF-8 and never become SQL of their own.

#include "capi/CachedSchema.h"
#include "capi/Call.h"
#include "capi/Handles.h"
#include "sql/Dialect.h"
#include "sql/StatementText.h"

using namespace vnl::capi;

namespace {

// The target columns of a row write: each one the table has, not a blob, given once.
int targetColumns(const CachedTable& table, int count, const char* const* columns,
                  std::vector<const CachedColumn*>& targets) {
    targets.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const CachedColumn* column = findColumn(table, columns[i]);
        if (column == nullptr) return refuse(missingColumn(table, columns[i]));
        if (isBlobKind(column->kind)) {
            return refuse("column \"" + column->name + "\" is a blob column: vnl_instance_write_blob writes it");
        }
        for (int k = 0; k < i; ++k) {
            if (targets[static_cast<size_t>(k)] == column)
                return badArgument("column \"" + column->name + "\" given twice");
        }
        targets[static_cast<size_t>(i)] = column;
    }
    return VNL_OK;
}

int rowArguments(vnl_instance* instance, const char* table, int count, const char* const* columns,
                 const char* const* values) {
    if (instance == nullptr || table == nullptr) return badArgument("instance or table is NULL");
    if (count < 1 || columns == nullptr) return badArgument("a row needs at least one column");
    if (values == nullptr) return badArgument("values is NULL");
    return VNL_OK;
}

int conditionArguments(const vnl_condition* conditions, int count) {
    if (count < 0 || (count > 0 && conditions == nullptr)) {
        return badArgument("conditions is NULL or condition_count negative");
    }
    return VNL_OK;
}

// The checked parts of a row write: the table, its target columns and the
// conditions (none for an insert), arguments checked in that order.
struct RowWrite {
    const CachedTable* table = nullptr;
    std::vector<const CachedColumn*> targets;
    std::vector<vnl::sql::BoundCondition> bound;
};

int checkRowWrite(vnl_instance* instance, const char* table, int count, const char* const* columns,
                  const char* const* values, const vnl_condition* conditions, int condition_count, RowWrite& write) {
    if (const int code = rowArguments(instance, table, count, columns, values)) return code;
    if (const int code = conditionArguments(conditions, condition_count)) return code;
    write.table = findTable(instance->tables, table);
    if (write.table == nullptr) return refuse(missingTable(table));
    if (const int code = targetColumns(*write.table, count, columns, write.targets)) return code;
    return bindConditions(*write.table, conditions, condition_count, write.bound);
}

// The statement's name for a table or column on the instance's engine.
void appendName(std::string& sql, const vnl_instance* instance, std::string_view name) {
    vnl::sql::dialectOf(instance->session.get()).appendName(sql, name);
}

// A rough size of the statement, so that its text grows once.
size_t statementSize(const CachedTable& table, int count, const char* const* values) {
    size_t size = 32 + table.name.size();
    for (int i = 0; i < count; ++i) {
        size += 40;
        if (values[i] != nullptr) size += std::char_traits<char>::length(values[i]);
    }
    return size;
}

}  // namespace

extern "C" {

int vnl_instance_add_row(vnl_instance* instance, const char* table, int count, const char* const* columns,
                         const char* const* values) {
    return guarded([&] {
        RowWrite write;
        if (const int code = checkRowWrite(instance, table, count, columns, values, nullptr, 0, write)) return code;
        std::string sql;
        sql.reserve(statementSize(*write.table, count, values));
        sql += "insert into ";
        appendName(sql, instance, write.table->name);
        sql += "(";
        for (int i = 0; i < count; ++i) {
            if (i > 0) sql += ",";
            appendName(sql, instance, write.targets[static_cast<size_t>(i)]->name);
        }
        sql += ") values(";
        for (int i = 0; i < count; ++i) {
            if (i > 0) sql += ",";
            vnl::sql::appendCellValue(sql, write.targets[static_cast<size_t>(i)]->kind, values[i]);
        }
        sql += ");";
        instance->session->addSqlStr(std::move(sql));
        return VNL_OK;
    });
}

int vnl_instance_update_rows(vnl_instance* instance, const char* table, int count, const char* const* columns,
                             const char* const* values, const vnl_condition* conditions, int condition_count) {
    return guarded([&] {
        RowWrite write;
        if (const int code =
                checkRowWrite(instance, table, count, columns, values, conditions, condition_count, write)) {
            return code;
        }
        std::string sql;
        sql.reserve(statementSize(*write.table, count, values));
        sql += "UPDATE ";
        appendName(sql, instance, write.table->name);
        sql += " SET ";
        for (int i = 0; i < count; ++i) {
            if (i > 0) sql += ",";
            appendName(sql, instance, write.targets[static_cast<size_t>(i)]->name);
            sql += "=";
            vnl::sql::appendCellValue(sql, write.targets[static_cast<size_t>(i)]->kind, values[i]);
        }
        vnl::sql::appendBoundWhere(sql, vnl::sql::dialectOf(instance->session.get()), write.bound.data(),
                                   write.bound.size());
        sql += ";";
        instance->session->addSqlStr(std::move(sql));
        return VNL_OK;
    });
}

int vnl_instance_delete_row(vnl_instance* instance, const char* table, int64_t row_id) {
    return guarded([&] {
        if (instance == nullptr || table == nullptr) return badArgument("instance or table is NULL");
        const CachedTable* named = findTable(instance->tables, table);
        if (named == nullptr) return refuse(missingTable(table));
        const CachedTable& cached = *named;
        std::string sql = "delete from ";
        appendName(sql, instance, cached.name);
        sql += " where ID = " + std::to_string(row_id) + ";";
        instance->session->addSqlStr(std::move(sql));
        return VNL_OK;
    });
}

int vnl_instance_delete_rows(vnl_instance* instance, const char* table, const vnl_condition* conditions,
                             int condition_count) {
    return guarded([&] {
        if (instance == nullptr || table == nullptr) return badArgument("instance or table is NULL");
        if (condition_count < 1 || conditions == nullptr) {
            return badArgument("at least one condition (vnl_instance_delete_all deletes every row)");
        }
        const CachedTable* named = findTable(instance->tables, table);
        if (named == nullptr) return refuse(missingTable(table));
        const CachedTable& cached = *named;
        std::vector<vnl::sql::BoundCondition> bound;
        if (const int code = bindConditions(cached, conditions, condition_count, bound)) return code;
        std::string sql = "delete from ";
        appendName(sql, instance, cached.name);
        vnl::sql::appendBoundWhere(sql, vnl::sql::dialectOf(instance->session.get()), bound.data(), bound.size());
        sql += ";";
        instance->session->addSqlStr(std::move(sql));
        return VNL_OK;
    });
}

int vnl_instance_delete_all(vnl_instance* instance, const char* table) {
    return guarded([&] {
        if (instance == nullptr || table == nullptr) return badArgument("instance or table is NULL");
        const CachedTable* named = findTable(instance->tables, table);
        if (named == nullptr) return refuse(missingTable(table));
        const CachedTable& cached = *named;
        std::string sql = "delete from ";
        appendName(sql, instance, cached.name);
        sql += ";";
        instance->session->addSqlStr(std::move(sql));
        return VNL_OK;
    });
}

}  // extern "C"
