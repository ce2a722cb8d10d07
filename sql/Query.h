#pragma once

// Running one query through a session's connection. Query owns a connector
// statement and its result set and gives both back to the objects that made
// them when it goes, on every path; forEachRow and hasRow are the common uses.

#include <functional>
#include <string>

#include "VarnelSpace/ResultMsg.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace {
class VNLSession;
}

namespace vnl::sql {

class Query {
public:
    // Asks the connection for a statement; statement() is null when none came.
    explicit Query(VarnelSpace::ConnectionI* connection) : _connection(connection) {
        _connection->createStatement(&_statement);
    }
    ~Query() { release(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    VarnelSpace::StatementI* statement() const { return _statement; }
    VarnelSpace::ResultSetI* resultSet() const { return _resultSet; }

    // Runs one query on the statement (which must exist), closing an
    // earlier result set first. resultSet() is null when the query failed.
    VarnelSpace::ResultMsg run(std::string sql) {
        _statement->closeResultSet(&_resultSet);
        _statement->setSql(std::move(sql));
        return _statement->executeQuery(&_resultSet);
    }

    // Gives the result set and the statement back now (once; later calls do nothing).
    void release() {
        if (_connection == nullptr) return;
        if (_statement != nullptr) _statement->closeResultSet(&_resultSet);
        _connection->releaseStatement(_statement);
        _statement = nullptr;
        _connection = nullptr;
    }

private:
    VarnelSpace::ConnectionI* _connection;
    VarnelSpace::StatementI* _statement = nullptr;
    VarnelSpace::ResultSetI* _resultSet = nullptr;
};

// Runs sql on a fresh statement of the session's connection and calls onRow
// for every row; result takes executeQuery's code and message, or the read
// error that ended the rows early (rows read before it stay handed out).
// When no statement can be had (or there is no session) nothing runs and
// result is left as it is.
void forEachRow(VarnelSpace::VNLSession* session, const std::string& sql, VarnelSpace::ResultMsg& result,
                const std::function<void(VarnelSpace::ResultSetI&)>& onRow);

// True when the query yields at least one row (only the first is asked
// for); result as for forEachRow.
bool hasRow(VarnelSpace::VNLSession* session, const std::string& sql, VarnelSpace::ResultMsg& result);

}  // namespace vnl::sql
