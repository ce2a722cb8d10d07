#pragma once

#include <string>

#include "SqliteHandles.h"
#include "StatementCache.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::sqlite {

// A query and the blob operations on one connection. Holds the connection's
// database and statement cache without owning them: the connection outlives
// its statements. The blob operations reuse the cached statement of their
// table and column.
class SqliteStatement final : public StatementI {
public:
    SqliteStatement(sqlite3* db, StatementCache* cache);

    void setSql(std::string sql) override;
    // Prepares the first statement of the text; a text holding none is a failure.
    ResultMsg executeQuery(ResultSetI** resultSet) override;
    void closeResultSet(ResultSetI** resultSet) override;
    int updateIBlobTableData(std::string table, std::string column, double* values, int count, int rowId) override;
    // On failure values and count keep what the caller put in them.
    ResultMsg getIBlobTableData(std::string table, std::string column, int rowId, double*& values, int& count) override;

private:
    // The cached statement of the one statement a blob operation builds.
    ResultMsg prepareOwn(const std::string& text, sqlite3_stmt** statement);

    sqlite3* _db;
    StatementCache* _cache;
    std::string _sql;
};

}  // namespace VarnelSpace::sqlite
