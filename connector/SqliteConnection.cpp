#include "SqliteConnection.h"

#include <chrono>
#include <utility>

#include "SqlText.h"
#include "SqliteStatement.h"

namespace VarnelSpace::sqlite {

namespace {

constexpr int kCommitRetryPauseMs = 10;

}  // namespace

SqliteConnection::SqliteConnection(DatabaseHandle db) : _db(std::move(db)) {}

int SqliteConnection::createStatement(StatementI** statement) {
    if (statement == nullptr) return SQLITE_MISUSE;
    *statement = new SqliteStatement(_db.get());
    return SQLITE_OK;
}

void SqliteConnection::releaseStatement(StatementI* statement) { delete statement; }

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(_db.get()) == 0; }

ResultMsg SqliteConnection::exec(const char* sql) {
    return check(_db.get(), sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr));
}

ResultMsg SqliteConnection::commit() {
    if (!inTransaction()) return ResultMsg();
    // The busy handler already waits on the lock; SQLite skips it where
    // waiting could deadlock, so the COMMIT is tried again until the same
    // timeout has passed. A failed COMMIT leaves the transaction open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    ResultMsg result = exec("COMMIT");
    while (result.code == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
        sqlite3_sleep(kCommitRetryPauseMs);
        result = exec("COMMIT");
    }
    return result;
}

ResultMsg SqliteConnection::rollbackIfOpen() {
    // Some failures roll the transaction back themselves.
    return inTransaction() ? exec("ROLLBACK") : ResultMsg();
}

int SqliteConnection::beginTransaction() { return exec("BEGIN IMMEDIATE").code; }

int SqliteConnection::commitTransaction() { return commit().code; }

int SqliteConnection::rollbackTransaction() { return rollbackIfOpen().code; }

ResultMsg SqliteConnection::executeSql(std::string sql) {
    if (holdsNul(sql)) return nulFailure();
    if (inTransaction()) return runBatch(sql);

    ResultMsg result = exec("BEGIN IMMEDIATE");
    if (result.code != 0) return result;
    result = runBatch(sql);
    if (result.code == 0) {
        ResultMsg committed = commit();
        if (committed.code == 0) return result;
        result = std::move(committed);
    }
    rollbackIfOpen();
    return result;
}

ResultMsg SqliteConnection::runBatch(const std::string& sql) {
    // Only the last statement's first row is used, so every statement is
    // stepped to its first row at most: a batch of inserts each followed by
    // a query over the whole table stays linear.
    ResultMsg result;
    std::string lastValue;
    bool lastHadRow = false;
    const char* next = sql.c_str();
    while (*next != '\0') {
        StatementHandle statement;
        const char* statementStart = next;
        result = prepare(_db.get(), statementStart, statement, &next);
        if (result.code != 0) return result;
        if (!statement) continue;  // white space or comments only
        if (isTransactionStatement(statementStart, next)) {
            return failure(SQLITE_ERROR,
                           "transaction statements are not allowed in a batch: " +
                               std::string(statementStart, next));
        }
        int rc = sqlite3_step(statement.get());
        result = check(_db.get(), rc);
        if (result.code != 0) return result;
        lastHadRow = rc == SQLITE_ROW;
        if (lastHadRow) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
            lastValue.assign(text != nullptr ? text : "",
                             text != nullptr ? static_cast<size_t>(sqlite3_column_bytes(statement.get(), 0)) : 0);
        }
    }
    if (lastHadRow) {
        result.message = std::move(lastValue);
        result.message += ';';
    }
    return result;
}

}  // namespace VarnelSpace::sqlite
