#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace vnl::test {

// A build without the PostgreSQL connector: the stores are files.
bool onTestServer() { return false; }
void prepareTestStore() {}
void dropTestStore() {}

Rows queryOnServer(const std::string&, const std::string&) {
    ADD_FAILURE() << "no test server in this build";
    return {};
}

void execOnServer(const std::string&, const std::string&) { ADD_FAILURE() << "no test server in this build"; }

std::string serverTableColumnsQuery(const std::string&) {
    ADD_FAILURE() << "no test server in this build";
    return {};
}

std::string serverSchemaQuery() {
    ADD_FAILURE() << "no test server in this build";
    return {};
}

}  // namespace vnl::test
