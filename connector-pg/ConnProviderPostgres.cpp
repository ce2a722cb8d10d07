/*
 * Opens PostgreSQL connections for one server string and schema, and gives them back. Creating a
 * connection runs in stages (check the inputs, connect, prepare the schema), and a stage that
 * fails returns its code and leaves its text in _lastFailure. The schema check uses a short-lived
 * connection of its own and changes nothing in the provider.
 */
#include <utility>

#include "PgHandles.h"
#include "PostgresConnection.h"
#include "VarnelSpace/PostgresVNI.h"

namespace VarnelSpace {

ConnProviderPostgres::ConnProviderPostgres(std::string server, std::string schema)
    : _server(std::move(server)), _schema(std::move(schema)) {}

ConnProviderPostgres::~ConnProviderPostgres() = default;

int ConnProviderPostgres::createConnection(ConnectionI** connection) {
    _lastFailure.clear();
    if (connection == nullptr) return postgres::kMisuse;
    // PQconnectdb reads a C string, so a NUL inside the text would silently cut off the settings
    // after it.
    if (_server.find('\0') != std::string::npos || _schema.empty()) {
        _lastFailure = "the connection string holds a NUL byte or the schema is empty";
        return postgres::kCantOpen;
    }
    postgres::ConnectionHandle conn(PQconnectdb(_server.c_str()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
        _lastFailure = conn ? PQerrorMessage(conn.get()) : "out of memory";
        while (!_lastFailure.empty() && _lastFailure.back() == '\n') _lastFailure.pop_back();
        return postgres::kCantOpen;
    }
    auto made = std::make_unique<postgres::PostgresConnection>(std::move(conn), _schema);
    // The caller's pointer is set only after this succeeds; on a failure made still owns the
    // connection and destroys it on return.
    const ResultMsg prepared = made->prepareSchema();
    if (prepared.code != 0) {
        _lastFailure = prepared.message;
        return prepared.code;
    }
    *connection = made.release();
    return 0;
}

int ConnProviderPostgres::schemaExists(bool& exists) const {
    exists = false;
    if (_server.find('\0') != std::string::npos) return postgres::kCantOpen;
    postgres::ConnectionHandle conn(PQconnectdb(_server.c_str()));
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) return postgres::kCantOpen;
    // Sent as a parameter, the name needs no quoting and is compared exactly, letter case
    // included.
    const char* values[] = {_schema.c_str()};
    postgres::ResultHandle rows(PQexecParams(conn.get(), "select 1 from pg_namespace where nspname = $1", 1, nullptr,
                                             values, nullptr, nullptr, 0));
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK) return postgres::kError;
    exists = PQntuples(rows.get()) > 0;
    return 0;
}

void ConnProviderPostgres::releaseConnection(ConnectionI*& connection) {
    delete connection;
    connection = nullptr;
}

}  // namespace VarnelSpace
