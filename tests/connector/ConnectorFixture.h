#pragma once

#include <gtest/gtest.h>

#include <string>

#include "VarnelSpace/SqliteVNI.h"
#include "support/SqliteProbe.h"

namespace vnl::test {

// One connection on "conn.db" in the test's working directory, with a
// table T(ID integer primary key, name text).
class ConnectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(provider.createConnection(&connection), 0);
        ASSERT_NE(connection, nullptr);
        VarnelSpace::ResultMsg made = connection->executeSql("create table T(ID integer primary key, name text);");
        ASSERT_EQ(made.code, 0) << made.message;
    }
    void TearDown() override { provider.releaseConnection(connection); }

    // The names in T, read through sqlite3 directly, in ID order.
    std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const auto& row : queryFile(path, "select name from T order by ID")) found.push_back(row[0]);
        return found;
    }

    const std::string path = "conn.db";
    VarnelSpace::ConnProviderSqlite provider{path};
    VarnelSpace::ConnectionI* connection = nullptr;
};

}  // namespace vnl::test
