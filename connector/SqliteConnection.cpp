#include "SqliteConnection.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "BusyTimeout.h"
#include "SqlText.h"
#include "SqlTrace.h"
#include "SqliteStatement.h"

namespace VarnelSpace::sqlite {

namespace {

constexpr std::chrono::milliseconds kCommitRetryPause{10};
// The pauses between two looks at a lock, as SQLite's own busy timeout takes them.
constexpr int kLockPausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

}  // namespace

SqliteConnection::SqliteConnection(DatabaseHandle db) : _db(std::move(db)), _cache(_db.get()) {
    sqlite3_busy_handler(_db.get(), &SqliteConnection::waitForLock, this);
}

int SqliteConnection::waitForLock(void* connection, int calls) {
    auto* self = static_cast<SqliteConnection*>(connection);
    if (calls == 0 && !self->_transactionWaits) self->_waited = {};
    constexpr int kLastPause = static_cast<int>(std::size(kLockPausesMs)) - 1;
    return self->pauseForLock(std::chrono::milliseconds(kLockPausesMs[std::min(calls, kLastPause)])) ? 1 : 0;
}

bool SqliteConnection::pauseForLock(std::chrono::milliseconds pause) {
    const auto left = busyTimeout() - _waited;
    if (left <= decltype(left)::zero()) return false;
    // Rounded up, so that the last pause reaches the timeout.
    const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left);
    const auto started = std::chrono::steady_clock::now();
    sqlite3_sleep(static_cast<int>(std::min(pause, leftMs).count()));
    _waited += std::chrono::steady_clock::now() - started;
    return true;
}

ResultMsg SqliteConnection::begin() {
    if (inTransaction()) return exec("BEGIN IMMEDIATE");  // refused; the open one keeps its waits
    _waited = {};
    _transactionWaits = true;
    ResultMsg result = exec("BEGIN IMMEDIATE");
    _transactionWaits = inTransaction();
    return result;
}

int SqliteConnection::createStatement(StatementI** statement) {
    if (statement == nullptr) return SQLITE_MISUSE;
    *statement = new SqliteStatement(_db.get(), &_cache);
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
    // waiting could deadlock, so the COMMIT is tried again until the
    // transaction's waits have used up the timeout. A failed COMMIT leaves
    // the transaction open.
    ResultMsg result = exec("COMMIT");
    while (result.code == SQLITE_BUSY && pauseForLock(kCommitRetryPause)) result = exec("COMMIT");
    _transactionWaits = inTransaction();
    return result;
}

ResultMsg SqliteConnection::rollbackIfOpen() {
    // Some failures roll the transaction back themselves.
    ResultMsg result = inTransaction() ? exec("ROLLBACK") : ResultMsg();
    _transactionWaits = inTransaction();
    return result;
}

int SqliteConnection::beginTransaction() {
    traceSql("begin", "");
    return begin().code;
}

ResultMsg SqliteConnection::beginTransactionResult() {
    traceSql("begin", "");
    return begin();
}

int SqliteConnection::commitTransaction() {
    traceSql("commit", "");
    return commit().code;
}

int SqliteConnection::rollbackTransaction() {
    traceSql("rollback", "");
    return rollbackIfOpen().code;
}

ResultMsg SqliteConnection::executeSql(std::string sql) { return executeSqlInPlace(sql.c_str(), sql.size()); }

ResultMsg SqliteConnection::executeSqlInPlace(const char* sql, std::size_t size) {
    traceSql("exec", std::string_view(sql, size));
    if (holdsNul(std::string_view(sql, size))) return nulFailure();
    if (inTransaction()) return runBatch(sql);

    ResultMsg result = begin();
    if (result.code != 0) return result;
    result = runBatch(sql);
    if (result.code == 0) {
        ResultMsg committed = commit();
        if (committed.code == 0) return result;
        result = std::move(committed);
    }
    ignoreResult(rollbackIfOpen());  // the batch's failure is the answer
    return result;
}

ResultMsg SqliteConnection::runBatch(const char* sql) {
    // Cached statements may hold pointers into sql until this returns.
    struct BindingsRelease {
        StatementCache& cache;
        ~BindingsRelease() { cache.releaseBindings(); }
    } release{_cache};

    // Every statement runs to completion, so that an error a later row
    // raises is reported; only the last statement's first row is kept. The
    // statements the cache runs are stepped once: the inserts of row writes,
    // which one step completes, and the row-id query after them, whose first
    // row is its answer. A batch of inserts each followed by that query over
    // the whole table so stays linear.
    ResultMsg result;
    std::string lastValue;
    bool lastHadRow = false;
    const char* next = sql;
    while (*next != '\0') {
        StatementHandle owned;
        const char* statementStart = next;
        sqlite3_stmt* statement = _cache.prepared(statementStart, &next);
        if (statement == nullptr) {
            result = prepare(_db.get(), statementStart, owned, &next);
            if (result.code != 0) return result;
            if (!owned) continue;  // white space or comments only
            if (isTransactionStatement(statementStart, next)) {
                return failure(SQLITE_ERROR, "transaction statements are not allowed in a batch: " +
                                                 std::string(statementStart, next));
            }
            statement = owned.get();
        }
        int rc = sqlite3_step(statement);
        lastHadRow = rc == SQLITE_ROW;
        if (lastHadRow) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            lastValue.assign(text != nullptr ? text : "",
                             text != nullptr ? static_cast<size_t>(sqlite3_column_bytes(statement, 0)) : 0);
        }
        if (owned) {
            while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
        }
        result = check(_db.get(), rc);
        // A cached statement is kept for the next use; its error was read above.
        if (!owned) sqlite3_reset(statement);
        if (result.code != 0) return result;
    }
    if (lastHadRow) {
        result.message = std::move(lastValue);
        result.message += ';';
    }
    return result;
}

}  // namespace VarnelSpace::sqlite
