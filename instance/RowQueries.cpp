// Row queries: one SELECT run at once, each result row read straight into
// its record at the end of the caller's list.

#include <iostream>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/QueryGuard.h"
#include "instance/SqlText.h"

namespace VarnelSpace {
namespace {

constexpr const char* kBlobNotSupported = "Bolb 数据查询返回功能还未实现！";

ResultMsg tooManyColumns(size_t count) {
    return ResultMsg{1, "查询列数超过 ITableData 的容量(最多80列)，未执行查询：" +
                            StringHelper::int2String(static_cast<int>(count)) + " 列"};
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
    vnl::instance::appendWhereClause(sql, conditions);
    if (order != nullptr) {
        sql += " order by ";
        sql += order->orderColumn;
        sql += " ";
        sql += order->orderDirection;
    }
    return sql;
}

// Fills entry j of row from result column j + 1 by the column's kind. A blob
// column cannot be returned as text: the caller drops the row and throws.
bool readCell(ResultSetI* results, int j, const MNormalColumn& column, ITableData& row) {
    row.columnNames[j] = column.innerName;
    row.columnTypes[j] = column.DataType;
    switch (column.DataType) {
        case 1:
            row.columnValues[j] = vnl::instance::intText(results->getInt(j + 1));
            return true;
        case 2:
            row.columnValues[j] = results->getString(j + 1);
            return true;
        case 3:
            row.columnValues[j] = vnl::instance::doubleText(results->getDouble(j + 1));
            return true;
        case 6:
            return false;
        default:
            row.columnValues[j].clear();
            return true;
    }
}

// Runs sql and appends one record per result row. result is what the
// operation holds so far; the query's code and message replace it once it runs.
ResultMsg runRowQuery(ConnectionI* connection, std::string sql, const std::string& table,
                      const std::vector<MNormalColumn>& columns, std::list<ITableData>& rows,
                      ResultMsg result) {
    vnl::instance::QueryGuard query(connection);
    if (query.statement() == nullptr) return result;
    result = query.run(std::move(sql));
    ResultSetI* results = query.resultSet();
    if (results == nullptr) return result;

    const int count = static_cast<int>(columns.size());
    while (results->next()) {
        ITableData& row = rows.emplace_back();
        row.tableName = table;
        row.columnCount = count;
        for (int j = 0; j < count; ++j) {
            if (!readCell(results, j, columns[j], row)) {
                rows.pop_back();
                query.release();
                throw kBlobNotSupported;
            }
        }
    }
    // Rows read before a failure stay; the failure is the result.
    const ResultMsg failed = results->readError();
    if (failed.code != 0) result = failed;
    return result;
}

}  // namespace

ResultMsg InstanceDataManager::getITableData(std::string tableInnerName,
                                             std::list<IQueryCondition> conditions,
                                             std::list<ITableData>& rows, IOrderClause* order) {
    if (_pSession == nullptr) return ResultMsg{0, "_pSession = NULL !"};

    MTable table;
    ResultMsg result = getMTableCacheByInnerName(tableInnerName, table);
    if (table.ID <= 0) return ResultMsg{1, "元数据缓冲池未找到指定Table：" + tableInnerName};

    std::vector<MNormalColumn> columns;
    MNormalColumn& rowId = columns.emplace_back();
    rowId.Name = "id";
    rowId.innerName = "id";
    rowId.DataType = 1;
    result = getMNormalColumnListByTableID(table.ID, columns);
    if (columns.size() > static_cast<size_t>(ITableData::kMaxColumns)) {
        return tooManyColumns(columns.size());
    }

    std::string sql = selectText(table.innerName, columns, conditions, order);
    std::cout << '\n' << sql << '\n' << std::endl;
    return runRowQuery(_pSession->connection(), std::move(sql), tableInnerName, columns, rows,
                       result);
}

ResultMsg InstanceDataManager::getITableData(std::string table, std::vector<MNormalColumn> columns,
                                             std::list<IQueryCondition> conditions,
                                             std::list<ITableData>& rows, IOrderClause* order) {
    if (_pSession == nullptr) return ResultMsg{0, "_pSession = NULL !"};
    if (columns.size() > static_cast<size_t>(ITableData::kMaxColumns)) {
        return tooManyColumns(columns.size());
    }
    std::string sql = selectText(table, columns, conditions, order);
    return runRowQuery(_pSession->connection(), std::move(sql), table, columns, rows, ResultMsg{});
}

}  // namespace VarnelSpace
