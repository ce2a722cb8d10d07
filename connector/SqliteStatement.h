#pragma once

#include <string>

#include "SqliteHandles.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::sqlite {

// A query and the blob operations on one connection. Holds the connection's
// database without owning it: the connection outlives its statements.
class SqliteStatement final : public StatementI {
public:
    explicit SqliteStatement(sqlite3* db);

    void setSql(std::string sql) override;
    // Prepares the first statement of the text; a text holding none is a failure.
    ResultMsg executeQuery(ResultSetI** resultSet) override;
    void closeResultSet(ResultSetI** resultSet) override;
    int updateIBlobTableData(std::string table, std::string column, double* values, int count,
                             int rowId) override;
    // On failure values and count keep what the caller put in them.
    ResultMsg getIBlobTableData(std::string table, std::string column, int rowId, double*& values,
                                int& count) override;

private:
    // Prepares the one statement a blob operation builds.
    ResultMsg prepareOwn(const std::string& text, StatementHandle& statement);

    sqlite3* _db;
    std::string _sql;
};

}  // namespace VarnelSpace::sqlite
