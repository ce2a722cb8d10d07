#include "service/ServerConnection.h"

#include <chrono>
#include <memory>

#include "VarnelSpace/PostgresVNI.h"
#include "connector-pg/LockTimeout.h"
#include "sql/StatementText.h"

namespace vnl::service {

using VarnelSpace::ConnectionI;
using VarnelSpace::ResultMsg;

namespace {

// The path the schema stands for: the comment on it, empty when none.
ResultMsg recordedPath(ConnectionI* connection, std::string& path) {
    VarnelSpace::StatementI* statement = nullptr;
    if (connection->createStatement(&statement) != 0) return ResultMsg{1, "no statement"};
    statement->setSql("select obj_description(oid, 'pg_namespace') from pg_namespace where nspname = current_schema()");
    VarnelSpace::ResultSetI* rows = nullptr;
    ResultMsg result = statement->executeQuery(&rows);
    if (result.code == 0 && rows->next()) path = rows->getString(1);
    statement->closeResultSet(&rows);
    connection->releaseStatement(statement);
    return result;
}

}  // namespace

ResultMsg openServerConnection(const StoreLocation& location, ConnectionI*& connection,
                               std::function<void()>& release) {
    VarnelSpace::postgres::setLockTimeout(std::chrono::seconds(location.lockTimeoutSeconds));
    auto provider = std::make_shared<VarnelSpace::ConnProviderPostgres>(location.server, location.schema);
    ConnectionI* made = nullptr;
    const int opened = provider->createConnection(&made);
    if (opened != 0) {
        return ResultMsg{opened,
                         "cannot connect to the server for " + location.schema + ": " + provider->lastFailure()};
    }

    std::string path;
    ResultMsg result = recordedPath(made, path);
    if (result.code == 0 && path.empty()) {
        std::string sql = "COMMENT ON SCHEMA ";
        vnl::sql::appendIdentifier(sql, location.schema);
        sql += " IS ";
        vnl::sql::appendTextLiteral(sql, location.fullPath);
        result = made->executeSql(sql + ";");
    } else if (result.code == 0 && path != location.fullPath) {
        result = ResultMsg{1, "schema " + location.schema + " on the server holds " + path + ", not " +
                                  location.fullPath + ": two paths with one file name"};
    }
    if (result.code != 0) {
        provider->releaseConnection(made);
        return result;
    }
    connection = made;
    release = [provider, made]() mutable { provider->releaseConnection(made); };
    return ResultMsg{};
}

}  // namespace vnl::service
