#pragma once

// Where the database a session opens lives: a file, or a schema on a
// PostgreSQL server. A VNLStore.conf in the working folder whose key
// "server" names a server puts every path there: the catalogue path and
// each instance path become the schema named after the file, the full path
// recorded beside it; a location beginning "postgresql://" goes to the
// server as it is (its "#fragment", when given, names the schema).

#include <string>

#include "VarnelSpace/ResultMsg.h"

namespace vnl::service {

// The configuration file's name, read from the working folder.
constexpr const char* kStoreConfigFile = "VNLStore.conf";

struct StoreConfig {
    // A libpq connection string or URI; empty: databases are files.
    std::string server;
    // How long a writer waits for an instance's single-writer lock.
    int lockTimeoutSeconds = 5;
    // Put before every schema name (several stores in one database).
    std::string schemaPrefix;
};

// Reads lines "key = value" ("#" starts a comment, blank lines are skipped)
// from text. An unknown key, a line without "=" or a bad value refuses the
// whole text with the line named.
VarnelSpace::ResultMsg parseStoreConfig(const std::string& text, StoreConfig& config);

struct StoreLocation {
    bool onServer = false;
    std::string path;      // the file to open, as given
    std::string server;    // the connection string
    std::string schema;    // the schema on the server
    std::string fullPath;  // the absolute path the schema stands for
    int lockTimeoutSeconds = 5;
};

// Where path lives, with VNLStore.conf read from the working folder.
// Refuses a configuration that cannot be read and schema names the server
// would cut (over 63 bytes).
VarnelSpace::ResultMsg locate(const std::string& path, StoreLocation& location);

// path as it may be logged: a location's credentials ("user:password@" and
// the query part) left out.
std::string loggablePath(const std::string& path);

}  // namespace vnl::service
