#include "SqliteStatement.h"

#include <cstring>
#include <new>
#include <utility>

#include "SqlText.h"
#include "SqlTrace.h"
#include "SqliteResultSet.h"

namespace VarnelSpace::sqlite {

namespace {

// A cell holds the doubles as they lie in memory.
constexpr int kValueBytes = static_cast<int>(sizeof(double));

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, StatementCache* cache) : _db(db), _cache(cache) {}

void SqliteStatement::setSql(std::string sql) { _sql = std::move(sql); }

ResultMsg SqliteStatement::executeQuery(ResultSetI** resultSet) {
    traceSql("query", _sql);
    if (resultSet == nullptr) return failure(SQLITE_MISUSE, "no place for the result set");
    if (holdsNul(_sql)) return nulFailure();
    StatementHandle statement;
    ResultMsg result = prepare(_db, _sql.c_str(), statement);
    if (result.code != 0) return result;
    if (!statement) return failure(SQLITE_MISUSE, "SQL text holds no statement");
    // The first step is taken here: a file that cannot be read fails the query.
    int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return check(_db, rc);
    *resultSet = new SqliteResultSet(std::move(statement), rc == SQLITE_ROW);
    return result;
}

void SqliteStatement::closeResultSet(ResultSetI** resultSet) {
    if (resultSet == nullptr) return;
    delete *resultSet;
    *resultSet = nullptr;
}

ResultMsg SqliteStatement::prepareOwn(const std::string& text, sqlite3_stmt** statement) {
    // The names are quoted identifiers, so only a NUL byte could cut the text short.
    *statement = nullptr;
    if (holdsNul(text)) return nulFailure();
    return _cache->statementOf(text, statement);
}

int SqliteStatement::updateIBlobTableData(std::string table, std::string column, double* values, int count, int rowId) {
    if (count < 0 || (count > 0 && values == nullptr)) return SQLITE_MISUSE;
    const std::string sql =
        "UPDATE " + quoteIdentifier(table) + " SET " + quoteIdentifier(column) + " = ? WHERE ID = ?";
    traceSql("blob-write", sql);
    sqlite3_stmt* statement = nullptr;
    ResultMsg result = prepareOwn(sql, &statement);
    if (result.code != 0) return result.code;
    ResetOnExit reset(statement);

    // Bound in place: the caller's array outlives the step. A zero-length
    // blob is bound explicitly, as an empty pointer would bind NULL.
    const auto bytes = static_cast<sqlite3_uint64>(count) * kValueBytes;
    int rc = count == 0 ? sqlite3_bind_zeroblob(statement, 1, 0)
                        : sqlite3_bind_blob64(statement, 1, values, bytes, SQLITE_STATIC);
    if (!succeeded(rc)) return rc;
    rc = sqlite3_bind_int(statement, 2, rowId);
    if (!succeeded(rc)) return rc;
    rc = sqlite3_step(statement);
    if (!succeeded(rc)) return rc;
    // No row with that ID: nothing was written, which is a failure.
    return sqlite3_changes(_db) > 0 ? 0 : SQLITE_NOTFOUND;
}

ResultMsg SqliteStatement::getIBlobTableData(std::string table, std::string column, int rowId, double*& values,
                                             int& count) {
    // The column is qualified by its table: SQLite reads an unqualified
    // quoted name that matches no column as a text literal.
    const std::string quotedTable = quoteIdentifier(table);
    const std::string sql =
        "SELECT " + quotedTable + "." + quoteIdentifier(column) + " FROM " + quotedTable + " WHERE ID = ?";
    traceSql("blob-read", sql);
    sqlite3_stmt* statement = nullptr;
    ResultMsg result = prepareOwn(sql, &statement);
    if (result.code != 0) return result;
    ResetOnExit reset(statement);
    result = check(_db, sqlite3_bind_int(statement, 1, rowId));
    if (result.code != 0) return result;

    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        return failure(SQLITE_NOTFOUND, "no row with ID " + std::to_string(rowId) + " in " + table);
    }
    if (rc != SQLITE_ROW) return check(_db, rc);

    const int type = sqlite3_column_type(statement, 0);
    if (type != SQLITE_BLOB && type != SQLITE_NULL) {
        return failure(SQLITE_MISMATCH, "the cell of " + column + " does not hold a blob");
    }
    const void* data = sqlite3_column_blob(statement, 0);
    const int bytes = sqlite3_column_bytes(statement, 0);
    if (bytes % kValueBytes != 0) {
        return failure(SQLITE_MISMATCH, "the blob of " + column + " holds " + std::to_string(bytes) +
                                            " bytes, not a whole number of doubles");
    }
    if (data == nullptr || bytes == 0) {
        values = nullptr;
        count = 0;
        return result;
    }
    const int n = bytes / kValueBytes;
    auto* array = new (std::nothrow) double[static_cast<size_t>(n)];
    if (array == nullptr) return failure(SQLITE_NOMEM, "out of memory for " + std::to_string(n) + " doubles");
    std::memcpy(array, data, static_cast<size_t>(bytes));
    values = array;
    count = n;
    return result;
}

}  // namespace VarnelSpace::sqlite
