// Row writes and queries of an instance, and the rows handle. Names are
// checked against the metadata cache and written as identifiers; values are
// UTF-8 and never become SQL of their own.

#include <climits>
#include <string_view>

#include "capi/CachedSchema.h"
#include "capi/Call.h"
#include "capi/Handles.h"
#include "sql/Query.h"
#include "sql/StatementText.h"

using namespace vnl::capi;
using VarnelSpace::ResultMsg;

namespace {

// A rough size of the insert, so that its text grows once.
size_t insertSize(const CachedTable& table, int count, const char* const* columns, const char* const* values) {
    size_t size = 32 + table.name.size();
    for (int i = 0; i < count; ++i) {
        size += std::char_traits<char>::length(columns[i]) + 8;
        if (values != nullptr && values[i] != nullptr) size += std::char_traits<char>::length(values[i]) + 4;
    }
    return size;
}

// The SELECT of every non-blob column, ID first, or the refusal that stops it.
struct Selection {
    std::vector<CachedColumn> columns;
    std::string sql;
};

int selectRows(vnl_instance* instance, const char* table, const vnl_condition* conditions, int condition_count,
               const char* order_column, int descending, Selection& selection) {
    CachedTable cached;
    if (!findTable(*instance->manager, table, cached)) return refuse(missingTable(table));
    selection.columns.push_back(*findColumn(cached, "ID"));
    for (const CachedColumn& column : cached.columns) {
        if (!isBlobKind(column.kind)) selection.columns.push_back(column);
    }
    std::vector<vnl::sql::BoundCondition> bound;
    bound.reserve(static_cast<size_t>(condition_count));
    for (int i = 0; i < condition_count; ++i) {
        const vnl_condition& condition = conditions[i];
        if (condition.operation == nullptr || !vnl::sql::isComparison(condition.operation)) {
            return badArgument("condition " + std::to_string(i) + ": operation not one of = != <> < <= > >= like");
        }
        if (condition.value == nullptr) return badArgument("condition " + std::to_string(i) + ": value is NULL");
        const CachedColumn* column = findColumn(cached, condition.column);
        if (column == nullptr) return refuse(missingColumn(cached, condition.column));
        bound.push_back({column->name, condition.operation, condition.value});
    }
    const CachedColumn* order = nullptr;
    if (order_column != nullptr) {
        order = findColumn(cached, order_column);
        if (order == nullptr) return refuse(missingColumn(cached, order_column));
    }

    std::string& sql = selection.sql;
    sql = "SELECT ";
    for (size_t i = 0; i < selection.columns.size(); ++i) {
        if (i > 0) sql += ", ";
        vnl::sql::appendIdentifier(sql, selection.columns[i].name);
    }
    sql += " FROM ";
    vnl::sql::appendIdentifier(sql, cached.name);
    vnl::sql::appendBoundWhere(sql, bound.data(), bound.size());
    if (order != nullptr) {
        sql += " ORDER BY ";
        vnl::sql::appendIdentifier(sql, order->name);
        sql += descending ? " DESC" : " ASC";
    }
    // The row id last, so that equal keys come back in a stable order.
    if (order == nullptr || order->name != "ID") sql += order != nullptr ? ", \"ID\"" : " ORDER BY \"ID\"";
    sql += ";";
    return VNL_OK;
}

// Reads every row of the query into rows, each cell in place from the result set.
int readRows(vnl_instance* instance, const Selection& selection, vnl_rows& rows) {
    for (const CachedColumn& column : selection.columns) rows.columnNames.push_back(column.name);
    vnl::sql::Query query(instance->session->connection());
    if (query.statement() == nullptr) return refuse("no statement could be made on the connection");
    const ResultMsg run = query.run(selection.sql);
    VarnelSpace::ResultSetI* results = query.resultSet();
    if (results == nullptr) return answer(run.code != 0 ? run : ResultMsg{1, run.message});
    const int columnCount = static_cast<int>(selection.columns.size());
    while (results->next()) {
        if (rows.rowCount == INT_MAX) return refuse("more rows than an int counts");
        for (int j = 1; j <= columnCount; ++j) {
            const char* text = nullptr;
            size_t size = 0;
            if (results->getText(j, text, size)) {
                rows.cells.push_back(rows.cellText.size());
                rows.cellText.append(text, size);
                rows.cellText.push_back('\0');
            } else {
                rows.cells.push_back(vnl_rows::kNullCell);
            }
        }
        ++rows.rowCount;
    }
    return answer(results->readError());
}

}  // namespace

extern "C" {

int vnl_instance_add_row(vnl_instance* instance, const char* table, int count, const char* const* columns,
                         const char* const* values) {
    return guarded([&] {
        if (instance == nullptr || table == nullptr) return badArgument("instance or table is NULL");
        if (count < 1 || columns == nullptr) return badArgument("a row needs at least one column");
        if (values == nullptr) return badArgument("values is NULL");
        CachedTable cached;
        if (!findTable(*instance->manager, table, cached)) return refuse(missingTable(table));
        std::vector<const CachedColumn*> targets(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const CachedColumn* column = findColumn(cached, columns[i]);
            if (column == nullptr) return refuse(missingColumn(cached, columns[i]));
            if (isBlobKind(column->kind)) {
                return refuse("column \"" + column->name + "\" is a blob column: vnl_instance_write_blob writes it");
            }
            for (int k = 0; k < i; ++k) {
                if (targets[static_cast<size_t>(k)] == column) return badArgument("column \"" + column->name + "\" given twice");
            }
            targets[static_cast<size_t>(i)] = column;
        }
        std::string sql;
        sql.reserve(insertSize(cached, count, columns, values));
        sql += "insert into ";
        vnl::sql::appendIdentifier(sql, cached.name);
        sql += "(";
        for (int i = 0; i < count; ++i) {
            if (i > 0) sql += ",";
            vnl::sql::appendIdentifier(sql, targets[static_cast<size_t>(i)]->name);
        }
        sql += ") values(";
        for (int i = 0; i < count; ++i) {
            if (i > 0) sql += ",";
            vnl::sql::appendCellValue(sql, targets[static_cast<size_t>(i)]->kind, values[i]);
        }
        sql += ");";
        instance->session->addSqlStr(std::move(sql));
        return VNL_OK;
    });
}

int vnl_instance_query(vnl_instance* instance, const char* table, const vnl_condition* conditions,
                       int condition_count, const char* order_column, int descending, vnl_rows** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        if (instance == nullptr || table == nullptr) return badArgument("instance or table is NULL");
        if (condition_count < 0 || (condition_count > 0 && conditions == nullptr)) {
            return badArgument("conditions is NULL or condition_count negative");
        }
        Selection selection;
        int code = selectRows(instance, table, conditions, condition_count, order_column, descending, selection);
        if (code != VNL_OK) return code;
        auto rows = std::make_unique<vnl_rows>();
        code = readRows(instance, selection, *rows);
        if (code == VNL_OK) *out = rows.release();
        return code;
    });
}

int vnl_rows_count(const vnl_rows* rows) { return rows != nullptr ? rows->rowCount : VNL_E_ARGUMENT; }

int vnl_rows_column_count(const vnl_rows* rows) {
    return rows != nullptr ? static_cast<int>(rows->columnNames.size()) : VNL_E_ARGUMENT;
}

const char* vnl_rows_column_name(const vnl_rows* rows, int column) {
    if (rows == nullptr || column < 0 || static_cast<size_t>(column) >= rows->columnNames.size()) return nullptr;
    return rows->columnNames[static_cast<size_t>(column)].c_str();
}

const char* vnl_rows_value(const vnl_rows* rows, int row, int column) {
    if (rows == nullptr || row < 0 || row >= rows->rowCount || column < 0) return nullptr;
    const size_t columns = rows->columnNames.size();
    if (static_cast<size_t>(column) >= columns) return nullptr;
    const size_t cell = rows->cells[static_cast<size_t>(row) * columns + static_cast<size_t>(column)];
    return cell == vnl_rows::kNullCell ? nullptr : rows->cellText.data() + cell;
}

void vnl_rows_free(vnl_rows* rows) {
    guardedVoid([&] { delete rows; });
}

}  // extern "C"
