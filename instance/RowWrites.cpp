#include "VNLCommonTools/Logger.h"
#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/RowStatements.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"
#include "sql/StatementText.h"

namespace VarnelSpace {
namespace {

// The debug lines of every insert, made once: written through the text form
// of the logger, they are neither formatted nor copied per row.
const std::string kAddRun = "RUN: InstanceDataManager::addITableData()";
const std::string kAddRunEnd = "RUN_END: InstanceDataManager::addITableData()";

// A row holds at most 80 columns; a larger count lies outside the record.
bool columnCountFits(const ITableData& row) { return row.columnCount <= ITableData::kMaxColumns; }

ResultMsg columnCountRefused(const ITableData& row) {
    return ResultMsg{1, "columnCount 超出范围(最多80列): " + StringHelper::int2String(row.columnCount)};
}

// A rough size of the rendered row, so the text grows once.
size_t estimatedRowSize(const ITableData& row) {
    size_t size = 64 + 2 * row.tableName.size();
    for (int i = 0; i < row.columnCount; ++i) {
        size += row.columnNames[i].size() + row.columnValues[i].size() + 8;
    }
    return size;
}

}  // namespace

ResultMsg InstanceDataManager::addITableData(ITableData row, int withRowIdQuery) {
    Logger::getInstance()->log(LOG_LEVEL_DEBUG, kAddRun);
    if (_pSession == nullptr) return vnl::sql::noSession();
    if (!columnCountFits(row)) return columnCountRefused(row);

    const vnl::sql::Dialect& dialect = vnl::sql::dialectOf(_pSession);
    std::string sql;
    sql.reserve(estimatedRowSize(row));
    sql += "insert into ";
    sql += row.tableName;
    sql += "(";
    for (int i = 0; i < row.columnCount; ++i) {
        if (i > 0) sql += ",";
        sql += row.columnNames[i];
    }
    sql += ") values(";
    for (int i = 0; i < row.columnCount; ++i) {
        if (i > 0) sql += ",";
        dialect.appendInsertValue(sql, row.columnNames[i], row.columnTypes[i], row.columnValues[i]);
    }
    dialect.appendInsertEnd(sql, row.tableName, withRowIdQuery == 1);
    _pSession->addSqlStr(std::move(sql));

    Logger::getInstance()->log(LOG_LEVEL_DEBUG, kAddRunEnd);
    return ResultMsg{};
}

ResultMsg InstanceDataManager::updateITableData(ITableData row, std::list<IQueryCondition> conditions) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    if (!columnCountFits(row)) return columnCountRefused(row);
    _pSession->addSqlStr(vnl::instance::updateStatement(row, conditions));
    return ResultMsg{};
}

ResultMsg InstanceDataManager::deleteITableDataById(std::string table, int id) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    _pSession->addSqlStr("delete from " + table + " where ID = " + StringHelper::int2String(id) + ";");
    return ResultMsg{};
}

ResultMsg InstanceDataManager::deleteITableDataAll(std::string table) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    _pSession->addSqlStr("delete from " + table + " ;");
    return ResultMsg{};
}

ResultMsg InstanceDataManager::deleteITableDataByCondition(std::string table, std::list<IQueryCondition> conditions) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    std::string sql = "delete from " + table;
    vnl::sql::appendWhereClause(sql, conditions);
    sql += ";";
    _pSession->addSqlStr(std::move(sql));
    return ResultMsg{};
}

}  // namespace VarnelSpace

namespace vnl::instance {

std::string updateStatement(const VarnelSpace::ITableData& row,
                            const std::list<VarnelSpace::IQueryCondition>& conditions) {
    std::string sql;
    sql.reserve(VarnelSpace::estimatedRowSize(row));
    sql += "UPDATE  ";
    sql += row.tableName;
    sql += "  SET ";
    for (int i = 0; i < row.columnCount; ++i) {
        if (i > 0) sql += ",";
        sql += row.columnNames[i];
        sql += "=";
        vnl::sql::appendUpdateValue(sql, row.columnTypes[i], row.columnValues[i]);
    }
    vnl::sql::appendWhereClause(sql, conditions);
    sql += ";";
    return sql;
}

}  // namespace vnl::instance
