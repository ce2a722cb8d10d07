#pragma once

#include <string>

#include "PgHandles.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::postgres {

class PostgresConnection;

// One query at a time, and the blob cells, on a connection.
class PostgresStatement final : public StatementI {
public:
    PostgresStatement(PostgresConnection* owner, PGconn* conn);

    void setSql(std::string sql) override;
    ResultMsg executeQuery(ResultSetI** resultSet) override;
    void closeResultSet(ResultSetI** resultSet) override;
    // The doubles go to the server as binary bytea, bit for bit; outside a
    // transaction the write takes the writer lock in one of its own.
    int updateIBlobTableData(std::string table, std::string column, double* values, int count, int rowId) override;
    ResultMsg getIBlobTableData(std::string table, std::string column, int rowId, double*& values, int& count) override;

private:
    ResultMsg writeBlob(const std::string& table, const std::string& column, const double* values, int count,
                        int rowId);

    PostgresConnection* _owner;
    PGconn* _conn;
    std::string _sql;
};

}  // namespace VarnelSpace::postgres
