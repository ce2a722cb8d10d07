#pragma once

// Prepared statements kept by a connection for the statements a batch repeats
// with other literals: the inserts of row writes and the row-id query after
// them. Running one costs a bind and a step instead of a parse.

#include <memory>
#include <string>
#include <vector>

#include "LiteralInsert.h"
#include "SqliteHandles.h"

namespace VarnelSpace::sqlite {

class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : _db(db) {}

    // When the statement at from is one the cache runs, returns its prepared
    // statement with every literal bound, ready to step, and sets *next past
    // the statement. Otherwise returns null and the statement runs as text:
    // also when its parameter form does not prepare, so that SQLite's own
    // message for the text is the one reported.
    // Bound texts point into the batch: call releaseBindings() before it goes.
    sqlite3_stmt* prepared(const char* from, const char** next);

    // Drops every binding, so no statement keeps a pointer into a batch.
    void releaseBindings();

    // The cached statement of the one statement sql, prepared on first use.
    // On failure SQLite's code and message, and *statement is null. The
    // caller resets it (ResetOnExit) before the cache is used again.
    ResultMsg statementOf(const std::string& sql, sqlite3_stmt** statement);

private:
    struct Entry {
        std::string key;
        StatementHandle statement;
    };

    sqlite3_stmt* insertStatement(const LiteralInsert& insert);
    sqlite3_stmt* rowIdQuery(const char* begin, const char* end);
    // The statement of key, prepared from sql on first use.
    ResultMsg statementFor(const std::string& key, const std::string& sql, sqlite3_stmt** statement);
    bool bindLiterals(sqlite3_stmt* statement, const LiteralInsert& insert);

    sqlite3* _db;
    std::vector<std::unique_ptr<Entry>> _entries;
    Entry* _lastUsed = nullptr;
    // Reused from statement to statement, so that a bulk batch allocates nothing per row.
    LiteralInsert _insert;
    std::string _key;
    std::string _sql;
    std::vector<std::string> _unquoted;
};

// Resets a cached statement and drops its bindings when the scope ends, so
// it is ready for its next use and keeps no pointer to the caller's data.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : _statement(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* _statement;
};

}  // namespace VarnelSpace::sqlite
