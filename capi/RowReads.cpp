// Row queries of an instance: into a rows handle, or row by row to a
// callback of the host. Names are checked against the metadata cache;
// condition values are bound as text literals.

#include <climits>

#include "capi/CachedSchema.h"
#include "capi/Call.h"
#include "capi/Handles.h"
#include "sql/Dialect.h"
#include "sql/Query.h"
#include "sql/StatementText.h"

using namespace vnl::capi;
using VarnelSpace::ResultMsg;

namespace {

// A SELECT ready to run, with the columns it reads.
struct Selection {
    std::vector<CachedColumn> columns;
    std::vector<const char*> names;  // of columns, for the callback
    std::string sql;
};

// The query's columns: the ones named (when names is not null), else the
// row id and every column that is not a blob.
int selectedColumns(const CachedTable& table, const char* const* names, int count, Selection& selection) {
    if (names == nullptr) {
        selection.columns.push_back(*findColumn(table, "ID"));
        for (const CachedColumn& column : table.columns) {
            if (!isBlobKind(column.kind)) selection.columns.push_back(column);
        }
        return VNL_OK;
    }
    for (int i = 0; i < count; ++i) {
        const CachedColumn* column = findColumn(table, names[i]);
        if (column == nullptr) return refuse(missingColumn(table, names[i]));
        if (isBlobKind(column->kind)) {
            return refuse("column \"" + column->name + "\" is a blob column: vnl_instance_read_blob reads it");
        }
        selection.columns.push_back(*column);
    }
    return VNL_OK;
}

int select(vnl_instance* instance, const char* table, const char* const* names, int name_count,
           const vnl_condition* conditions, int condition_count, const char* order_column, int descending,
           Selection& selection) {
    if (instance == nullptr || table == nullptr) return badArgument("instance or table is NULL");
    if (condition_count < 0 || (condition_count > 0 && conditions == nullptr)) {
        return badArgument("conditions is NULL or condition_count negative");
    }
    const CachedTable* named = findTable(instance->tables, table);
    if (named == nullptr) return refuse(missingTable(table));
    const CachedTable& cached = *named;
    if (const int code = selectedColumns(cached, names, name_count, selection)) return code;
    std::vector<vnl::sql::BoundCondition> bound;
    if (const int code = bindConditions(cached, conditions, condition_count, bound)) return code;
    const CachedColumn* order = nullptr;
    if (order_column != nullptr) {
        order = findColumn(cached, order_column);
        if (order == nullptr) return refuse(missingColumn(cached, order_column));
    }

    const vnl::sql::Dialect& dialect = vnl::sql::dialectOf(instance->session.get());
    std::string& sql = selection.sql;
    sql = "SELECT ";
    for (size_t i = 0; i < selection.columns.size(); ++i) {
        if (i > 0) sql += ", ";
        dialect.appendName(sql, selection.columns[i].name);
    }
    sql += " FROM ";
    dialect.appendName(sql, cached.name);
    vnl::sql::appendBoundWhere(sql, dialect, bound.data(), bound.size());
    // The row id orders equal keys, and the rows when no column is named.
    sql += " ORDER BY ";
    if (order != nullptr) {
        dialect.appendName(sql, order->name);
        sql += descending ? " DESC, " : " ASC, ";
    }
    dialect.appendName(sql, "ID");
    sql += ";";
    for (const CachedColumn& column : selection.columns) selection.names.push_back(column.name.c_str());
    return VNL_OK;
}

// Runs the selection and hands each row's cells, read in place, to takeRow
// until it answers false.
template <typename TakeRow>
int run(vnl_instance* instance, const Selection& selection, TakeRow&& takeRow) {
    vnl::sql::Query query(instance->session->connection());
    if (query.statement() == nullptr) return refuse("no statement could be made on the connection");
    const ResultMsg ran = query.run(selection.sql);
    VarnelSpace::ResultSetI* results = query.resultSet();
    if (results == nullptr) return answer(ran.code != 0 ? ran : ResultMsg{1, ran.message});
    const int columnCount = static_cast<int>(selection.columns.size());
    std::vector<const char*> cells(static_cast<size_t>(columnCount));
    std::vector<size_t> sizes(static_cast<size_t>(columnCount));
    while (results->next()) {
        for (int j = 0; j < columnCount; ++j) {
            if (!results->getText(j + 1, cells[static_cast<size_t>(j)], sizes[static_cast<size_t>(j)])) {
                cells[static_cast<size_t>(j)] = nullptr;
            }
        }
        if (!takeRow(cells, sizes)) return answer(ResultMsg{});
    }
    return answer(results->readError());
}

int queryInto(vnl_instance* instance, const Selection& selection, vnl_rows** out) {
    auto rows = std::make_unique<vnl_rows>();
    for (const CachedColumn& column : selection.columns) rows->columnNames.push_back(column.name);
    bool tooMany = false;
    const int code =
        run(instance, selection, [&](const std::vector<const char*>& cells, const std::vector<size_t>& sizes) {
            if (rows->rowCount == INT_MAX) {
                tooMany = true;
                return false;
            }
            for (size_t j = 0; j < cells.size(); ++j) {
                if (cells[j] == nullptr) {
                    rows->cells.push_back(vnl_rows::kNullCell);
                    continue;
                }
                rows->cells.push_back(rows->cellText.size());
                rows->cellText.append(cells[j], sizes[j]);
                rows->cellText.push_back('\0');
            }
            ++rows->rowCount;
            return true;
        });
    if (tooMany) return refuse("more rows than an int counts");
    if (code == VNL_OK) *out = rows.release();
    return code;
}

}  // namespace

extern "C" {

int vnl_instance_query(vnl_instance* instance, const char* table, const vnl_condition* conditions, int condition_count,
                       const char* order_column, int descending, vnl_rows** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        Selection selection;
        const int code =
            select(instance, table, nullptr, 0, conditions, condition_count, order_column, descending, selection);
        return code != VNL_OK ? code : queryInto(instance, selection, out);
    });
}

int vnl_instance_query_columns(vnl_instance* instance, const char* table, const char* const* columns, int column_count,
                               const vnl_condition* conditions, int condition_count, const char* order_column,
                               int descending, vnl_rows** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        if (columns == nullptr || column_count < 1) return badArgument("at least one column");
        Selection selection;
        const int code = select(instance, table, columns, column_count, conditions, condition_count, order_column,
                                descending, selection);
        return code != VNL_OK ? code : queryInto(instance, selection, out);
    });
}

int vnl_instance_for_each(vnl_instance* instance, const char* table, const vnl_condition* conditions,
                          int condition_count, const char* order_column, int descending, vnl_row_callback callback,
                          void* context) {
    return guarded([&] {
        if (callback == nullptr) return badArgument("callback is NULL");
        Selection selection;
        const int code =
            select(instance, table, nullptr, 0, conditions, condition_count, order_column, descending, selection);
        if (code != VNL_OK) return code;
        const int columnCount = static_cast<int>(selection.columns.size());
        return run(instance, selection, [&](const std::vector<const char*>& cells, const std::vector<size_t>&) {
            return callback(context, columnCount, selection.names.data(), cells.data()) == 0;
        });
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
