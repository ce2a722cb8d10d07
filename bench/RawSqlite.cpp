#include "RawSqlite.h"

#include <cstdlib>

#include "BenchEnv.h"

namespace vnl::bench {

void fail(const std::string& what) {
    report() << "benchmark set-up failed: " << what << std::endl;
    std::exit(2);
}

RawDatabase::RawDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        fail("open " + path + ": " + sqlite3_errmsg(_db));
    }
    sqlite3_busy_timeout(_db, 5000);
}

RawDatabase::~RawDatabase() { sqlite3_close_v2(_db); }

void RawDatabase::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "?";
        sqlite3_free(error);
        fail(std::string("exec: ") + message);
    }
}

RawStatement::RawStatement(const RawDatabase& db, const std::string& sql) : _db(db.get()) {
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &_stmt, nullptr) != SQLITE_OK) {
        fail("prepare " + sql + ": " + sqlite3_errmsg(_db));
    }
}

RawStatement::~RawStatement() { sqlite3_finalize(_stmt); }

bool RawStatement::step() {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(std::string("step: ") + sqlite3_errmsg(_db));
    return false;
}

}  // namespace vnl::bench
