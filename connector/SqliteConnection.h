#pragma once

#include <chrono>
#include <string>

#include "SqliteHandles.h"
#include "StatementCache.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::sqlite {

// One open database file. Transactions take the write lock when they begin;
// a batch run by executeSql is all or nothing.
class SqliteConnection final : public ConnectionI {
public:
    explicit SqliteConnection(DatabaseHandle db);

    int createStatement(StatementI** statement) override;
    void releaseStatement(StatementI* statement) override;
    // BEGIN IMMEDIATE: waits up to the busy timeout for another connection's
    // lock. The transaction's waits for locks, at its begin, in its
    // statements and at its COMMIT, add up to at most that one timeout; the
    // time its statements spend working is not counted.
    int beginTransaction() override;
    ResultMsg beginTransactionResult() override;
    // Retries a COMMIT that meets a lock until the transaction's waits have
    // used up the timeout; the transaction stays open when it still fails.
    // 0 when none is open.
    int commitTransaction() override;
    // Rolls back only a transaction that is still open; 0 when none is.
    int rollbackTransaction() override;
    // Runs the text inside the open transaction, or inside one of its own when
    // none is open. Refuses NUL bytes and transaction statements in the text.
    // The inserts of row writes and their row-id queries run through cached
    // prepared statements, with the same outcome as running their text.
    ResultMsg executeSql(std::string sql) override;
    ResultMsg executeSqlInPlace(const char* sql, std::size_t size) override;

private:
    // SQLite's busy handler: sleeps and asks again until the waits have used
    // up the timeout.
    static int waitForLock(void* connection, int calls);
    // Sleeps up to pause, never past the timeout, and counts the time slept.
    // False, without sleeping, once the timeout is used up.
    bool pauseForLock(std::chrono::milliseconds pause);
    ResultMsg begin();
    ResultMsg runBatch(const char* sql);
    ResultMsg exec(const char* sql);
    ResultMsg commit();
    ResultMsg rollbackIfOpen();
    bool inTransaction() const;

    DatabaseHandle _db;
    // Time spent waiting for locks: by the open transaction in all, or else
    // by one statement for its lock, from its first wait.
    std::chrono::steady_clock::duration _waited{};
    bool _transactionWaits = false;
    // Declared after the database: its statements are finalized first.
    StatementCache _cache;
};

}  // namespace VarnelSpace::sqlite
