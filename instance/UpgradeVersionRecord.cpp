#include "instance/UpgradeVersionRecord.h"

#include "VarnelSpace/Records.h"
#include "instance/RowStatements.h"
#include "sql/Dialect.h"
#include "sql/Query.h"

namespace vnl::instance {

using VarnelSpace::ResultMsg;

std::string versionRecordStatement(const std::string& value) {
    VarnelSpace::ITableData row;
    row.tableName = kInstanceInfoTable;
    row.columnCount = 1;
    row.columnNames[0] = "version";
    row.columnTypes[0] = 1;
    row.columnValues[0] = value;
    return updateStatement(row, {VarnelSpace::IQueryCondition{"ID", "=", "1", ""}});
}

ResultMsg readRowOneVersion(VarnelSpace::VNLSession* session, std::string& value, bool& held) {
    // Stays when no statement can be had and nothing runs.
    ResultMsg result{1, "无法读取实例文件的信息行"};
    held = false;
    vnl::sql::forEachRow(session,
                         "select " + vnl::sql::dialectOf(session).integerLiteralOf("version") + " from " +
                             kInstanceInfoTable + " where ID=1",
                         result, [&](VarnelSpace::ResultSetI& row) {
                             value = row.getString(1);
                             held = true;
                         });
    return result;
}

}  // namespace vnl::instance
