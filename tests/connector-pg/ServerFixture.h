#pragma once

// A fresh schema on the test server (the connection string in
// VNL_TEST_SERVER) for each test, dropped after it, and connections on it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "VarnelSpace/PostgresVNI.h"
#include "VarnelSpace/Records.h"
#include "instance/SchemaStatements.h"
#include "sql/Dialect.h"

namespace vnl::test {

inline std::string testServer() {
    const char* server = std::getenv("VNL_TEST_SERVER");
    return server != nullptr ? server : "";
}

// The statements that create an instance table as the library does on the
// server: ID, then the columns (name, kind code).
inline std::string instanceTable(const char* name, std::initializer_list<std::pair<const char*, int>> columns) {
    VarnelSpace::MTable table;
    table.Name = table.innerName = name;
    std::list<VarnelSpace::MNormalColumn> made;
    for (const auto& [columnName, kind] : columns) {
        VarnelSpace::MNormalColumn& column = made.emplace_back();
        column.Name = column.innerName = columnName;
        column.DataType = kind;
    }
    return vnl::instance::createTableStatement(vnl::sql::postgresDialect(), table, made);
}

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (testServer().empty()) GTEST_SKIP() << "VNL_TEST_SERVER names no server";
        std::random_device random;
        schema = "test_" + std::to_string(random()) + std::to_string(random());
        connection = connect();
        ASSERT_NE(connection, nullptr);
    }
    void TearDown() override {
        if (connection != nullptr) {
            VarnelSpace::ResultMsg dropped = connection->executeSql("DROP SCHEMA \"" + schema + "\" CASCADE;");
            EXPECT_EQ(dropped.code, 0) << dropped.message;
            provider().releaseConnection(connection);
        }
    }

    VarnelSpace::ConnProviderPostgres& provider() {
        if (_provider == nullptr) _provider = std::make_unique<VarnelSpace::ConnProviderPostgres>(testServer(), schema);
        return *_provider;
    }

    // Another session on the same schema; the caller releases it.
    VarnelSpace::ConnectionI* connect() {
        VarnelSpace::ConnectionI* made = nullptr;
        EXPECT_EQ(provider().createConnection(&made), 0);
        return made;
    }

    // The first column of the rows of query, as text.
    std::vector<std::string> column(VarnelSpace::ConnectionI* on, const std::string& query) {
        std::vector<std::string> values;
        VarnelSpace::StatementI* statement = nullptr;
        EXPECT_EQ(on->createStatement(&statement), 0);
        statement->setSql(query);
        VarnelSpace::ResultSetI* rows = nullptr;
        VarnelSpace::ResultMsg result = statement->executeQuery(&rows);
        EXPECT_EQ(result.code, 0) << result.message;
        while (rows != nullptr && rows->next()) values.push_back(rows->getString(1));
        statement->closeResultSet(&rows);
        on->releaseStatement(statement);
        return values;
    }

    std::string schema;
    VarnelSpace::ConnectionI* connection = nullptr;

private:
    std::unique_ptr<VarnelSpace::ConnProviderPostgres> _provider;
};

}  // namespace vnl::test
