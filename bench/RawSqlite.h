#pragma once

// The raw twins' access to SQLite: an open database and prepared statements
// that abort the program on any failure, so a twin never measures an error.

#include <sqlite3.h>

#include <string>

namespace vnl::bench {

[[noreturn]] void fail(const std::string& what);

class RawDatabase {
public:
    explicit RawDatabase(const std::string& path);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    sqlite3* get() const { return _db; }
    void exec(const char* sql);
    void exec(const std::string& sql) { exec(sql.c_str()); }

private:
    sqlite3* _db = nullptr;
};

class RawStatement {
public:
    RawStatement(const RawDatabase& db, const std::string& sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    sqlite3_stmt* get() const { return _stmt; }
    // Steps once; true on a row, false when done.
    bool step();
    void reset() { sqlite3_reset(_stmt); }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

}  // namespace vnl::bench
