#pragma once

// The engine a test program's stores run on. With VNL_TEST_ENGINE=postgres
// (VNL_TEST_SERVER naming the server) every test's working directory gets a
// VNLStore.conf pointing at the server with a schema prefix of its own, so
// the test's catalogue and instances are fresh schemas, dropped after the
// test, and the probes of support/SqliteProbe.h read those schemas;
// otherwise the stores are files.

#include <string>

#include "support/SqliteProbe.h"

namespace vnl::test {

bool onTestServer();

// Writes VNLStore.conf into the working directory when on the server.
void prepareTestStore();
// Drops the schemas the running test made on the server.
void dropTestStore();

// The rows of sql run in the schema the store at path lives in, each value
// as text ("NULL" for NULL); statements for execOnServer.
Rows queryOnServer(const std::string& path, const std::string& sql);
void execOnServer(const std::string& path, const std::string& sql);

// The server's forms of "PRAGMA table_info(table)" and of the schema read,
// for the probes.
std::string serverTableColumnsQuery(const std::string& table);
std::string serverSchemaQuery();

}  // namespace vnl::test
