#pragma once

/// @file
/// The PostgreSQL connector (library PostgresVNI): the connection interface
/// of SqliteVNI.h on a schema of a PostgreSQL server. A connection is one
/// server session whose search path is that schema; the schema is made when
/// missing. Writers of one schema take turns: a transaction holds the
/// schema's single-writer lock (a transaction-level advisory lock) from its
/// begin, and a writer that cannot have it within the lock timeout (5 s) is
/// refused with code 5; queries outside a transaction never wait for it,
/// and wait for other sessions' locks no longer than the lock timeout.

#include <string>

#include "Export.h"
#include "SqliteVNI.h"

namespace VarnelSpace {

/// Opens connections on one schema of a server.
class POSTGRESVNI_API ConnProviderPostgres {
public:
    /// server: a libpq connection string or URI; credentials may also come
    /// from libpq's environment and password file. schema: the schema the
    /// connection works in.
    ConnProviderPostgres(std::string server, std::string schema);
    virtual ~ConnProviderPostgres();
    ConnProviderPostgres(const ConnProviderPostgres&) = delete;
    ConnProviderPostgres& operator=(const ConnProviderPostgres&) = delete;

    /// Connects and prepares the schema. Returns 0 and sets *connection on
    /// success; 14 when the server cannot be reached or refuses the login,
    /// otherwise the code of the failure.
    virtual int createConnection(ConnectionI** connection);
    /// Why the last createConnection failed, in the server's or libpq's
    /// words (which never hold the password); empty after a success.
    const std::string& lastFailure() const { return _lastFailure; }
    /// Whether the schema exists, asked without making it (a tool that must
    /// not create a missing store asks first). Returns 0 and sets exists; 14
    /// when the server cannot be reached or refuses the login, 1 when the
    /// question fails.
    int schemaExists(bool& exists) const;
    /// Closes a connection made by createConnection and empties the pointer.
    virtual void releaseConnection(ConnectionI*& connection);

private:
    std::string _server;
    std::string _schema;
    std::string _lastFailure;
};

}  // namespace VarnelSpace
