#pragma once

// Owning handles for sqlite3 objects and the one helper that turns an SQLite
// result code into a ResultMsg. Only the connector includes sqlite3.h.

#include <sqlite3.h>

#include <memory>
#include <string>

#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace::sqlite {

struct DatabaseCloser {
    // close_v2 never fails on a valid handle; statements still open keep the
    // database alive until they are finalized.
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};

using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// True for the codes that mean the call did what was asked.
inline bool succeeded(int rc) { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }

// The check after every sqlite3 call: code 0 on success, otherwise SQLite's
// code with the connection's error text.
inline ResultMsg check(sqlite3* db, int rc) {
    ResultMsg result;
    if (!succeeded(rc)) {
        result.code = rc;
        result.message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    return result;
}

inline ResultMsg failure(int rc, std::string message) {
    ResultMsg result;
    result.code = rc;
    result.message = std::move(message);
    return result;
}

}  // namespace VarnelSpace::sqlite
