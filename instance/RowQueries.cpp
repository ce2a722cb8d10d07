// Row queries: one SELECT run at once. getITableData reads each result row
// into its own record at the end of the caller's list; forEachITableData
// reads every row into one record and hands it to the caller.

#include <iostream>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/RowQueryEach.h"
#include "service/StatementEcho.h"
#include "sql/ColumnKind.h"
#include "sql/NoSession.h"
#include "sql/Query.h"
#include "sql/StatementText.h"

namespace VarnelSpace {
namespace {

constexpr const char* kBlobNotSupported = "Bolb 数据查询返回功能还未实现！";

ResultMsg tooManyColumns(size_t count) {
    return ResultMsg{1, "查询列数超过 ITableData 的容量(最多80列)，未执行查询：" +
                            StringHelper::int2String(static_cast<int>(count)) + " 列"};
}

// The first selected blob column (kind 6), or null when there is none.
const MNormalColumn* firstBlobColumn(const std::vector<MNormalColumn>& columns) {
    for (const MNormalColumn& column : columns) {
        if (vnl::sql::kindOf(column.DataType) == vnl::sql::ColumnKind::Blob) return &column;
    }
    return nullptr;
}

std::string selectText(const std::string& table, const std::vector<MNormalColumn>& columns,
                       const std::list<IQueryCondition>& conditions, const IOrderClause* order) {
    std::string sql = "SELECT ";
    bool first = true;
    for (const MNormalColumn& column : columns) {
        if (!first) sql += ", ";
        first = false;
        sql += column.innerName;
    }
    sql += " from ";
    sql += table;
    vnl::sql::appendWhereClause(sql, conditions);
    if (order != nullptr) {
        sql += " order by ";
        sql += order->orderColumn;
        sql += " ";
        sql += order->orderDirection;
    }
    return sql;
}

// A SELECT ready to run, or the refusal that stops the operation first.
struct RowQuery {
    bool ready = false;
    ResultMsg result;  // the operation's result so far, or the refusal
    std::vector<MNormalColumn> columns;
    std::string sql;
};

RowQuery columnQuery(const std::string& table, std::vector<MNormalColumn> columns,
                     const std::list<IQueryCondition>& conditions, const IOrderClause* order, ResultMsg result) {
    RowQuery query;
    if (columns.size() > static_cast<size_t>(ITableData::kMaxColumns)) {
        query.result = tooManyColumns(columns.size());
        return query;
    }
    query.ready = true;
    query.result = result;
    query.sql = selectText(table, columns, conditions, order);
    query.columns = std::move(columns);
    return query;
}

// The table form selects the row id column, then the table's cached columns
// in cache order; the column lookup's ResultMsg is the result so far.
RowQuery tableQuery(InstanceDataManager& manager, const std::string& tableInnerName,
                    const std::list<IQueryCondition>& conditions, const IOrderClause* order) {
    MTable table;
    ignoreResult(manager.getMTableCacheByInnerName(tableInnerName, table));  // not found is refused below
    if (table.ID <= 0) {
        RowQuery missing;
        missing.result = ResultMsg{1, "元数据缓冲池未找到指定Table：" + tableInnerName};
        return missing;
    }
    std::vector<MNormalColumn> columns;
    MNormalColumn& rowId = columns.emplace_back();
    rowId.Name = "id";
    rowId.innerName = "id";
    rowId.DataType = vnl::sql::codeOf(vnl::sql::ColumnKind::Integer);
    ResultMsg result = manager.getMNormalColumnListByTableID(table.ID, columns);
    return columnQuery(table.innerName, std::move(columns), conditions, order, result);
}

// Names the record's entries after the selection.
void labelRow(const std::string& table, const std::vector<MNormalColumn>& columns, ITableData& row) {
    const int count = static_cast<int>(columns.size());
    row.tableName = table;
    row.columnCount = count;
    for (int j = 0; j < count; ++j) {
        row.columnNames[j] = columns[j].innerName;
        row.columnTypes[j] = columns[j].DataType;
    }
}

// Reads the current result row's values into row by each column's kind:
// numbers as their texts, text unconverted, every other kind empty. The
// selection holds no blob column (callers refuse those first).
void readValues(ResultSetI* results, const std::vector<MNormalColumn>& columns, ITableData& row) {
    const int count = static_cast<int>(columns.size());
    for (int j = 0; j < count; ++j) {
        switch (vnl::sql::kindOf(columns[j].DataType)) {
            case vnl::sql::ColumnKind::Integer:
                row.columnValues[j] = StringHelper::int2String(results->getInt(j + 1));
                break;
            case vnl::sql::ColumnKind::Text:
                row.columnValues[j] = results->getString(j + 1);
                break;
            case vnl::sql::ColumnKind::Real:
                row.columnValues[j] = StringHelper::doubleTostring(results->getDouble(j + 1));
                break;
            default:
                row.columnValues[j].clear();
                break;
        }
    }
}

// Runs sql and calls takeRow(results) for each result row until it answers
// false. result is what the operation holds so far; the query's code and
// message replace it once it runs, and a failure that ends the rows early
// replaces that in turn (the rows already taken stay taken).
template <typename TakeRow>
ResultMsg runRowQuery(ConnectionI* connection, std::string sql, ResultMsg result, TakeRow&& takeRow) {
    vnl::sql::Query query(connection);
    if (query.statement() == nullptr) return result;
    result = query.run(std::move(sql));
    ResultSetI* results = query.resultSet();
    if (results == nullptr) return result;
    while (results->next()) {
        if (!takeRow(results)) return result;
    }
    const ResultMsg failed = results->readError();
    if (failed.code != 0) result = failed;
    return result;
}

// Appends one record per result row to rows. A blob column in the selection
// cannot be returned as text: at the first row the operation throws.
ResultMsg appendRows(ConnectionI* connection, RowQuery& query, const std::string& table, std::list<ITableData>& rows) {
    const bool hasBlob = firstBlobColumn(query.columns) != nullptr;
    return runRowQuery(connection, std::move(query.sql), query.result, [&](ResultSetI* results) {
        if (hasBlob) throw kBlobNotSupported;
        ITableData& row = rows.emplace_back();
        labelRow(table, query.columns, row);
        readValues(results, query.columns, row);
        return true;
    });
}

// Hands every result row to onRow in one record, named once; only its
// values change from row to row. A blob column is refused before the query runs.
ResultMsg streamRows(ConnectionI* connection, RowQuery& query, const std::string& table,
                     const std::function<bool(const ITableData&)>& onRow) {
    if (const MNormalColumn* blob = firstBlobColumn(query.columns)) {
        return ResultMsg{1,
                         "Blob 列（类型 6）不能按行读出，请用 getIBlobTableData 读取，未执行查询：" + blob->innerName};
    }
    ITableData row;
    labelRow(table, query.columns, row);
    return runRowQuery(connection, std::move(query.sql), query.result, [&](ResultSetI* results) {
        readValues(results, query.columns, row);
        return onRow(row);
    });
}

// appendRows' rows, each handed to onRow in one record reused.
ResultMsg eachRow(ConnectionI* connection, RowQuery& query, const std::string& table,
                  const vnl::instance::RowHandler& onRow) {
    const bool hasBlob = firstBlobColumn(query.columns) != nullptr;
    ITableData row;
    labelRow(table, query.columns, row);
    return runRowQuery(connection, std::move(query.sql), query.result, [&](ResultSetI* results) {
        if (hasBlob) throw kBlobNotSupported;
        readValues(results, query.columns, row);
        onRow(row);
        return true;
    });
}

}  // namespace

ResultMsg InstanceDataManager::getITableData(std::string tableInnerName, std::list<IQueryCondition> conditions,
                                             std::list<ITableData>& rows, IOrderClause* order) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    RowQuery query = tableQuery(*this, tableInnerName, conditions, order);
    if (!query.ready) return query.result;
    if (vnl::service::statementEcho()) std::cout << '\n' << query.sql << '\n' << std::endl;
    return appendRows(_pSession->connection(), query, tableInnerName, rows);
}

ResultMsg InstanceDataManager::getITableData(std::string table, std::vector<MNormalColumn> columns,
                                             std::list<IQueryCondition> conditions, std::list<ITableData>& rows,
                                             IOrderClause* order) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    RowQuery query = columnQuery(table, std::move(columns), conditions, order, ResultMsg{});
    if (!query.ready) return query.result;
    return appendRows(_pSession->connection(), query, table, rows);
}

ResultMsg InstanceDataManager::forEachITableData(std::string tableInnerName, std::list<IQueryCondition> conditions,
                                                 IOrderClause* order,
                                                 const std::function<bool(const ITableData&)>& onRow) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    RowQuery query = tableQuery(*this, tableInnerName, conditions, order);
    if (!query.ready) return query.result;
    return streamRows(_pSession->connection(), query, tableInnerName, onRow);
}

ResultMsg InstanceDataManager::forEachITableData(std::string table, std::vector<MNormalColumn> columns,
                                                 std::list<IQueryCondition> conditions, IOrderClause* order,
                                                 const std::function<bool(const ITableData&)>& onRow) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    RowQuery query = columnQuery(table, std::move(columns), conditions, order, ResultMsg{});
    if (!query.ready) return query.result;
    return streamRows(_pSession->connection(), query, table, onRow);
}

}  // namespace VarnelSpace

namespace vnl::instance {

using namespace VarnelSpace;

ResultMsg eachITableData(InstanceDataManager& manager, std::string tableInnerName,
                         std::list<IQueryCondition> conditions, IOrderClause* order, const RowHandler& onRow) {
    if (manager._pSession == nullptr) return vnl::sql::noSession();
    RowQuery query = tableQuery(manager, tableInnerName, conditions, order);
    if (!query.ready) return query.result;
    if (vnl::service::statementEcho()) std::cout << '\n' << query.sql << '\n' << std::endl;
    return eachRow(manager._pSession->connection(), query, tableInnerName, onRow);
}

ResultMsg eachITableData(InstanceDataManager& manager, std::string table, std::vector<MNormalColumn> columns,
                         std::list<IQueryCondition> conditions, IOrderClause* order, const RowHandler& onRow) {
    if (manager._pSession == nullptr) return vnl::sql::noSession();
    RowQuery query = columnQuery(table, std::move(columns), conditions, order, ResultMsg{});
    if (!query.ready) return query.result;
    return eachRow(manager._pSession->connection(), query, table, onRow);
}

}  // namespace vnl::instance
