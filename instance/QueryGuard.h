#pragma once

// Scoped ownership of a connector statement and its result set: both are
// given back to the objects that made them when the guard goes, on every path.

#include <string>

#include "VarnelSpace/SqliteVNI.h"

namespace vnl::instance {

class QueryGuard {
public:
    // Asks the connection for a statement; statement() is null when none came.
    explicit QueryGuard(VarnelSpace::ConnectionI* connection) : _connection(connection) {
        _connection->createStatement(&_statement);
    }
    ~QueryGuard() { release(); }
    QueryGuard(const QueryGuard&) = delete;
    QueryGuard& operator=(const QueryGuard&) = delete;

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

}  // namespace vnl::instance
