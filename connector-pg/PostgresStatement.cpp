#include "PostgresStatement.h"

#include <cstring>
#include <new>
#include <utility>

#include "PostgresConnection.h"
#include "PostgresResultSet.h"

namespace VarnelSpace::postgres {

namespace {

constexpr int kValueBytes = static_cast<int>(sizeof(double));
constexpr Oid kByteaType = 17;

// A name as the library writes it unquoted, which the server folds to lower
// case, in double quotes.
std::string serverName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

}  // namespace

PostgresStatement::PostgresStatement(PostgresConnection* owner, PGconn* conn) : _owner(owner), _conn(conn) {}

void PostgresStatement::setSql(std::string sql) { _sql = std::move(sql); }

ResultMsg PostgresStatement::executeQuery(ResultSetI** resultSet) {
    if (resultSet == nullptr) return failure(kMisuse, "no place for the result set");
    if (_sql.find('\0') != std::string::npos) return failure(kMisuse, "SQL text holds a NUL byte");
    // The extended protocol takes exactly one statement.
    static_cast<void>(_owner->takeCutName());
    ResultHandle rows(PQexecParams(_conn, _sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
    ResultMsg result = check(_conn, rows.get());
    if (result.code == 0) result = _owner->takeCutName();
    if (result.code != 0) return result;
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK) return failure(kMisuse, "SQL text holds no query");
    *resultSet = new PostgresResultSet(std::move(rows));
    return result;
}

void PostgresStatement::closeResultSet(ResultSetI** resultSet) {
    if (resultSet == nullptr) return;
    delete *resultSet;
    *resultSet = nullptr;
}

ResultMsg PostgresStatement::writeBlob(const std::string& table, const std::string& column, const double* values,
                                       int count, int rowId) {
    const std::string sql = "UPDATE " + serverName(table) + " SET " + serverName(column) + " = $1 WHERE ID = $2";
    const std::string id = std::to_string(rowId);
    // A zero-length value is an empty bytea, not NULL.
    static const char kEmpty[1] = {0};
    const char* params[2] = {count > 0 ? reinterpret_cast<const char*>(values) : kEmpty, id.c_str()};
    const int lengths[2] = {count * kValueBytes, 0};
    const int formats[2] = {1, 0};
    const Oid types[2] = {kByteaType, 0};
    ResultHandle answer(PQexecParams(_conn, sql.c_str(), 2, types, params, lengths, formats, 0));
    ResultMsg result = check(_conn, answer.get());
    if (result.code != 0) return result;
    // No row with that ID: nothing was written, which is a failure.
    if (std::strcmp(PQcmdTuples(answer.get()), "0") == 0) return failure(kNotFound, "no row");
    return result;
}

int PostgresStatement::updateIBlobTableData(std::string table, std::string column, double* values, int count,
                                            int rowId) {
    if (count < 0 || (count > 0 && values == nullptr)) return kMisuse;
    if (_owner->inTransaction()) return writeBlob(table, column, values, count, rowId).code;
    ResultMsg result = _owner->beginTransactionResult();
    if (result.code != 0) return result.code;
    result = writeBlob(table, column, values, count, rowId);
    if (result.code != 0) {
        static_cast<void>(_owner->rollbackTransaction());  // the write's failure is the answer
        return result.code;
    }
    return _owner->commitTransaction();
}

ResultMsg PostgresStatement::getIBlobTableData(std::string table, std::string column, int rowId, double*& values,
                                               int& count) {
    const std::string sql = "SELECT " + serverName(column) + " FROM " + serverName(table) + " WHERE ID = $1";
    const std::string id = std::to_string(rowId);
    const char* params[1] = {id.c_str()};
    ResultHandle rows(PQexecParams(_conn, sql.c_str(), 1, nullptr, params, nullptr, nullptr, 1));
    ResultMsg result = check(_conn, rows.get());
    if (result.code != 0) return result;
    if (PQntuples(rows.get()) == 0) {
        return failure(kNotFound, "no row with ID " + std::to_string(rowId) + " in " + table);
    }
    if (PQftype(rows.get(), 0) != kByteaType) {
        return failure(kMismatch, "the cell of " + column + " does not hold a blob");
    }
    const int bytes = PQgetisnull(rows.get(), 0, 0) != 0 ? 0 : PQgetlength(rows.get(), 0, 0);
    if (bytes % kValueBytes != 0) {
        return failure(kMismatch, "the blob of " + column + " holds " + std::to_string(bytes) +
                                      " bytes, not a whole number of doubles");
    }
    if (bytes == 0) {
        values = nullptr;
        count = 0;
        return result;
    }
    const int n = bytes / kValueBytes;
    auto* array = new (std::nothrow) double[static_cast<size_t>(n)];
    if (array == nullptr) return failure(kError, "out of memory for " + std::to_string(n) + " doubles");
    std::memcpy(array, PQgetvalue(rows.get(), 0, 0), static_cast<size_t>(bytes));
    values = array;
    count = n;
    return result;
}

}  // namespace VarnelSpace::postgres
