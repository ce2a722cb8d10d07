#include <gtest/gtest.h>
#include <sqlite3.h>

#include "connector/ConnectorFixture.h"

using namespace VarnelSpace;
using vnl::test::ConnectorFixture;

namespace {

class SqliteStatementTest : public ConnectorFixture {
protected:
    void SetUp() override {
        ConnectorFixture::SetUp();
        ASSERT_EQ(connection->createStatement(&statement), 0);
        ASSERT_NE(statement, nullptr);
    }
    void TearDown() override {
        statement->closeResultSet(&rows);
        connection->releaseStatement(statement);
        ConnectorFixture::TearDown();
    }

    ResultMsg query(const std::string& sql) {
        statement->closeResultSet(&rows);
        statement->setSql(sql);
        return statement->executeQuery(&rows);
    }

    StatementI* statement = nullptr;
    ResultSetI* rows = nullptr;
};

TEST_F(SqliteStatementTest, GettersReadEachKindOfValue) {
    ASSERT_EQ(query("select NULL, '42', ' 17abc', 2.5, 'a' || x'00' || 'z', -3, 'text'").code, 0);
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(rows->next());
    // NULL
    EXPECT_EQ(rows->getInt(1), 0);
    EXPECT_EQ(rows->getString(1), "");
    EXPECT_EQ(rows->getDouble(1), 0.0);
    // Text holding a number reads as that number.
    EXPECT_EQ(rows->getInt(2), 42);
    EXPECT_EQ(rows->getInt(3), 17);
    EXPECT_EQ(rows->getDouble(2), 42.0);
    // Real
    EXPECT_EQ(rows->getDouble(4), 2.5);
    EXPECT_EQ(rows->getString(4), "2.5");
    EXPECT_EQ(rows->getInt(4), 2);
    // Bytes come back whole, embedded NUL included.
    EXPECT_EQ(rows->getString(5), std::string("a\0z", 3));
    EXPECT_EQ(rows->getInt(6), -3);
    EXPECT_EQ(rows->getString(6), "-3");
    EXPECT_EQ(rows->getInt(7), 0);
    EXPECT_FALSE(rows->next());
}

TEST_F(SqliteStatementTest, ColumnsOutOfRangeOrWithoutARowReadEmpty) {
    ASSERT_EQ(query("select 5, 'x'").code, 0);
    auto expectEmpty = [this](int column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(rows->getInt(column), 0);
        EXPECT_EQ(rows->getString(column), "");
        EXPECT_EQ(rows->getDouble(column), 0.0);
    };
    expectEmpty(1);  // before the first row
    ASSERT_TRUE(rows->next());
    for (int column : {0, -1, 3, 1000}) expectEmpty(column);
    EXPECT_EQ(rows->getInt(1), 5);
    EXPECT_FALSE(rows->next());
    expectEmpty(1);  // after the last row
}

TEST_F(SqliteStatementTest, RowsEndOnceAndDoNotStartAgain) {
    ASSERT_EQ(connection->executeSql("insert into T(name) values('a'); insert into T(name) values('b');").code, 0);
    ASSERT_EQ(query("select name from T order by ID").code, 0);
    std::vector<std::string> read;
    while (rows->next()) read.push_back(rows->getString(1));
    EXPECT_EQ(read, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(rows->next());
    EXPECT_FALSE(rows->next());
}

TEST_F(SqliteStatementTest, StepErrorEndsTheRows) {
    ASSERT_EQ(query("select case when x = 2 then abs(-9223372036854775807 - 1) else x end "
                    "from (select 1 as x union all select 2)")
                  .code,
              0);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->getInt(1), 1);
    EXPECT_EQ(rows->readError().code, 0);
    EXPECT_FALSE(rows->next());
    EXPECT_FALSE(rows->next());
    // The failure is told apart from the end of the rows.
    EXPECT_EQ(rows->readError().code, SQLITE_ERROR);
    EXPECT_EQ(rows->readError().message, "integer overflow");
}

TEST_F(SqliteStatementTest, RowsThatRunOutHaveNoReadError) {
    ASSERT_EQ(query("select 1 union all select 2").code, 0);
    while (rows->next()) {}
    EXPECT_EQ(rows->readError().code, 0);
    EXPECT_EQ(rows->readError().message, "");
}

TEST_F(SqliteStatementTest, AFailingFirstStepFailsTheQuery) {
    // A file that cannot be read (locked, damaged) fails at the first step:
    // the query reports it instead of handing out rows that end at once.
    ResultMsg result = query("select abs(-9223372036854775807 - 1)");
    EXPECT_EQ(result.code, SQLITE_ERROR);
    EXPECT_EQ(result.message, "integer overflow");
    EXPECT_EQ(rows, nullptr);
}

TEST_F(SqliteStatementTest, SqlMayBeSetAgainForASecondQuery) {
    ASSERT_EQ(query("select 1").code, 0);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->getInt(1), 1);
    ASSERT_EQ(query("PRAGMA table_info(T)").code, 0);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->getString(2), "ID");
}

TEST_F(SqliteStatementTest, FailedQueriesHandOutNothing) {
    struct Case {
        std::string sql;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"select * from Missing", SQLITE_ERROR, "no such table: Missing"},
        {"selec 1", SQLITE_ERROR, "near \"selec\": syntax error"},
        {"", SQLITE_MISUSE, "SQL text holds no statement"},
        {" -- only a comment", SQLITE_MISUSE, "SQL text holds no statement"},
        {std::string("select 1\0", 9), SQLITE_MISUSE, "SQL text holds a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ResultMsg result = query(c.sql);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(rows, nullptr);
    }
}

TEST_F(SqliteStatementTest, ClosingAndReleasingAcceptNull) {
    ResultSetI* none = nullptr;
    statement->closeResultSet(&none);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(query("select 1").code, 0);
    statement->closeResultSet(&rows);
    EXPECT_EQ(rows, nullptr);
    connection->releaseStatement(nullptr);
}

}  // namespace
