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

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(_path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned from here: a failed open still allocates a handle to close.
    sqlite::DatabaseHandle db(raw);
    if (!sqlite::succeeded(rc)) return rc;
    rc = sqlite3_busy_timeout(db.get(), sqlite::kBusyTimeoutMs);
    if (!sqlite::succeeded(rc)) return rc;

    *connection = new sqlite::SqliteConnection(std::move(db));
    return SQLITE_OK;
}

void ConnProviderSqlite::releaseConnection(ConnectionI*& connection) {
    delete connection;
    connection = nullptr;
}

}  // namespace VarnelSpace
