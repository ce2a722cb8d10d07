#pragma once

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
    // BEGIN IMMEDIATE: waits up to the busy timeout for another connection's lock.
    int beginTransaction() override;
    // Retries a COMMIT that meets a lock within the busy timeout; the
    // transaction stays open when it still fails. 0 when none is open.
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
    ResultMsg runBatch(const char* sql);
    ResultMsg exec(const char* sql);
    ResultMsg commit();
    ResultMsg rollbackIfOpen();
    bool inTransaction() const;

    DatabaseHandle _db;
    // Declared after the database: its statements are finalized first.
    StatementCache _cache;
};

}  // namespace VarnelSpace::sqlite
