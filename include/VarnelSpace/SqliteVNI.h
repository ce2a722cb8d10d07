#pragma once

/// @file
/// The storage connection interface: the SQLite connector (library SqliteVNI).
/// A connection provider opens one database file; a connection runs SQL text
/// and hands out statements; a statement runs one query and hands out a result
/// set. Everything handed out is given back through the object that made it.

#include <cstddef>
#include <string>

#include "Export.h"
#include "ResultMsg.h"

namespace VarnelSpace {

/// The export mark of the connection interfaces while they are expanded here.
#define VNL_CONNECTION_API SQLITEVNI_API
#include "portable/ConnectionInterfaces.inc"
#undef VNL_CONNECTION_API

/// Opens connections on one SQLite database file.
class SQLITEVNI_API ConnProviderSqlite {
public:
    /// For the file at path, as SQLite's open reads it (UTF-8 on Windows).
    explicit ConnProviderSqlite(std::string path);
    virtual ~ConnProviderSqlite();
    ConnProviderSqlite(const ConnProviderSqlite&) = delete;
    ConnProviderSqlite& operator=(const ConnProviderSqlite&) = delete;

    /// Opens the file, creating it when missing. Returns 0 and sets
    /// *connection on success; on failure returns SQLite's code.
    virtual int createConnection(ConnectionI** connection);
    /// Closes a connection made by createConnection and empties the pointer.
    virtual void releaseConnection(ConnectionI*& connection);

private:
    std::string _path;
};

}  // namespace VarnelSpace
