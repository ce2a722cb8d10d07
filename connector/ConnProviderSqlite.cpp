#include <utility>

#include "SqlText.h"
#include "SqliteConnection.h"
#include "SqliteHandles.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace {

ConnProviderSqlite::ConnProviderSqlite(std::string path) : _path(std::move(path)) {}

ConnProviderSqlite::~ConnProviderSqlite() = default;

int ConnProviderSqlite::createConnection(ConnectionI** connection) {
    if (connection == nullptr) return SQLITE_MISUSE;
    // A NUL byte would make SQLite open a shorter path than the one given.
    if (sqlite::holdsNul(_path)) return SQLITE_CANTOPEN;

    // A connection is used by one thread at a time, so SQLite's own locking
    // of every call on it is left out.
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(_path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned from here: a failed open still allocates a handle to close.
    sqlite::DatabaseHandle db(raw);
    if (!sqlite::succeeded(rc)) return rc;

    *connection = new sqlite::SqliteConnection(std::move(db));
    return SQLITE_OK;
}

void ConnProviderSqlite::releaseConnection(ConnectionI*& connection) {
    delete connection;
    connection = nullptr;
}

}  // namespace VarnelSpace
