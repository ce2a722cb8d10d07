#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "VarnelSpace/Records.h"
#include "connector-pg/LockTimeout.h"
#include "instance/SchemaStatements.h"
#include "sql/Dialect.h"

namespace {

using VarnelSpace::ConnectionI;
using VarnelSpace::ResultMsg;
using VarnelSpace::ResultSetI;
using VarnelSpace::StatementI;
using vnl::test::ServerFixture;

// The instance table T(ID, name text, ratio double precision, data bytea) as
// the library creates it on the server.
std::string createT() { return vnl::test::instanceTable("T", {{"name", 2}, {"ratio", 3}, {"data", 6}}); }

class PostgresConnectionTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (connection == nullptr) return;
        ResultMsg made = connection->executeSql(createT());
        ASSERT_EQ(made.code, 0) << made.message;
    }
};

TEST_F(PostgresConnectionTest, ABatchRunsAsOneTransactionAndAnswersWithTheLastRow) {
    ResultMsg result = connection->executeSql(
        "insert into T(ID,name) values(NULL,'a');insert into T(ID,name) values(NULL,'b') RETURNING ID;");
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, "2;");

    // A failing statement takes the whole batch back: constraint 19, others 1.
    result = connection->executeSql("insert into T(ID,name) values(3,'c');insert into T(ID,name) values(1,'dup');");
    EXPECT_EQ(result.code, 19);
    EXPECT_NE(result.message.find("(id)=(1)"), std::string::npos) << result.message;
    result = connection->executeSql("insert into T(ID,name) values(4,'d');select nosuchcolumn from T;");
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.message.find("nosuchcolumn"), std::string::npos) << result.message;
    EXPECT_EQ(column(connection, "select name from T order by ID"), (std::vector<std::string>{"a", "b"}));
}

// IDs given as NULL, given explicitly or left out share one numbering, as
// with AUTOINCREMENT; a run of inserts long enough to be copied numbers the
// same way.
TEST_F(PostgresConnectionTest, ExplicitIdsMoveTheNumberingOn) {
    ResultMsg result = connection->executeSql(
        "insert into T(ID,name) values(NULL,'a');insert into T(ID,name) values(10,'b');"
        "insert into T(name) values('c');insert into T(ID,name) values(5,'d');"
        "insert into T(ID,name) values(NULL,'e');insert into T(name) values('f');"
        "insert into T(ID,name) values(20,'g');insert into T(name) values('h');");
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(column(connection, "select ID from T order by name"),
              (std::vector<std::string>{"1", "10", "11", "5", "12", "13", "20", "21"}));

    std::string run = "insert into T(ID,name) values(100,'r');";
    for (int i = 0; i < 20; ++i) run += "insert into T(name) values('s');";
    run += "insert into T(ID,name) values(NULL,'t') RETURNING ID;";
    result = connection->executeSql(run);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, "121;");
    EXPECT_EQ(column(connection, "select min(ID) || '-' || max(ID) || ':' || count(*) from T where name = 's'"),
              (std::vector<std::string>{"101-120:20"}));
}

TEST_F(PostgresConnectionTest, CellsReadAsOnSqlite) {
    StatementI* statement = nullptr;
    ASSERT_EQ(connection->createStatement(&statement), 0);
    statement->setSql("select '12abc', ' 7', 'x', NULL, 3.75, '2.5e1', ''");
    ResultSetI* rows = nullptr;
    ASSERT_EQ(statement->executeQuery(&rows).code, 0);
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->getInt(1), 12);
    EXPECT_EQ(rows->getInt(2), 7);
    EXPECT_EQ(rows->getInt(3), 0);
    EXPECT_EQ(rows->getInt(4), 0);
    EXPECT_EQ(rows->getString(4), "");
    EXPECT_EQ(rows->getInt(5), 3);
    EXPECT_DOUBLE_EQ(rows->getDouble(5), 3.75);
    EXPECT_DOUBLE_EQ(rows->getDouble(6), 25.0);
    EXPECT_EQ(rows->getInt(99), 0);
    const char* text = nullptr;
    std::size_t size = 9;
    EXPECT_TRUE(rows->getText(1, text, size));
    EXPECT_EQ(std::string(text, size), "12abc");
    EXPECT_FALSE(rows->getText(4, text, size));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(rows->next());
    statement->closeResultSet(&rows);
    statement->setSql("select nosuch from T");
    EXPECT_EQ(statement->executeQuery(&rows).code, 1);
    EXPECT_EQ(rows, nullptr);
    connection->releaseStatement(statement);
}

TEST_F(PostgresConnectionTest, BlobsComeBackBitForBitAndEmptyOrNullAsNothing) {
    ASSERT_EQ(
        connection->executeSql("insert into T(ID,name) values(NULL,'a');insert into T(ID,name) values(NULL,'b');").code,
        0);
    StatementI* statement = nullptr;
    ASSERT_EQ(connection->createStatement(&statement), 0);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.5,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::denorm_min()};
    ASSERT_EQ(statement->updateIBlobTableData("T", "data", values.data(), static_cast<int>(values.size()), 1), 0);
    double* read = nullptr;
    int count = 0;
    ASSERT_EQ(statement->getIBlobTableData("T", "data", 1, read, count).code, 0);
    ASSERT_EQ(count, static_cast<int>(values.size()));
    EXPECT_EQ(std::memcmp(read, values.data(), values.size() * sizeof(double)), 0);
    delete[] read;

    // Row 2 holds NULL, then an empty blob: both read as nothing.
    for (int pass = 0; pass < 2; ++pass) {
        read = values.data();
        count = -1;
        ASSERT_EQ(statement->getIBlobTableData("T", "data", 2, read, count).code, 0);
        EXPECT_EQ(read, nullptr);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(statement->updateIBlobTableData("T", "data", nullptr, 0, 2), 0);
    }
    EXPECT_EQ(column(connection, "select length(data) from T where ID = 2"), std::vector<std::string>{"0"});
    EXPECT_EQ(statement->updateIBlobTableData("T", "data", values.data(), 1, 99), 12);
    EXPECT_EQ(statement->getIBlobTableData("T", "name", 1, read, count).code, 20);
    connection->releaseStatement(statement);
}

TEST_F(PostgresConnectionTest, ASecondWriterGetsBusyAfterTheTimeoutAndReadersGoOn) {
    VarnelSpace::postgres::setLockTimeout(std::chrono::milliseconds(200));
    ConnectionI* second = connect();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("insert into T(ID,name) values(NULL,'first');").code, 0);

    ResultMsg refused = second->executeSql("insert into T(ID,name) values(NULL,'second');");
    EXPECT_EQ(refused.code, 5) << refused.message;
    EXPECT_EQ(second->beginTransaction(), 5);
    EXPECT_TRUE(column(second, "select name from T").empty());  // the reader sees the last commit

    ASSERT_EQ(connection->commitTransaction(), 0);
    EXPECT_EQ(second->executeSql("insert into T(ID,name) values(NULL,'second');").code, 0);
    EXPECT_EQ(column(second, "select name from T order by ID"), (std::vector<std::string>{"first", "second"}));
    VarnelSpace::postgres::setLockTimeout(VarnelSpace::postgres::kDefaultLockTimeout);
    provider().releaseConnection(second);
}

// A read held up by another session's lock gives up after the lock timeout,
// as a writer does, instead of waiting for as long as the lock is held.
TEST_F(PostgresConnectionTest, AReadHeldUpByALockGetsBusyAfterTheTimeout) {
    VarnelSpace::postgres::setLockTimeout(std::chrono::milliseconds(200));
    ConnectionI* reader = connect();
    VarnelSpace::postgres::setLockTimeout(VarnelSpace::postgres::kDefaultLockTimeout);
    ASSERT_NE(reader, nullptr);
    // Past this the old wait without end fails the test instead of hanging it.
    ASSERT_EQ(reader->executeSql("SET statement_timeout = 20000;").code, 0);
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("LOCK TABLE T IN ACCESS EXCLUSIVE MODE;").code, 0);

    StatementI* statement = nullptr;
    ASSERT_EQ(reader->createStatement(&statement), 0);
    statement->setSql("select name from T");
    ResultSetI* rows = nullptr;
    const ResultMsg read = statement->executeQuery(&rows);
    EXPECT_EQ(read.code, 5) << read.message;
    EXPECT_EQ(rows, nullptr);
    reader->releaseStatement(statement);
    ASSERT_EQ(connection->rollbackTransaction(), 0);
    provider().releaseConnection(reader);
}

TEST_F(PostgresConnectionTest, AConnectionLostBeforeCommitGivesOutcomeUnknown) {
    ConnectionI* second = connect();
    ASSERT_NE(second, nullptr);
    const std::vector<std::string> pid = column(connection, "select pg_backend_pid()");
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("insert into T(ID,name) values(NULL,'lost');").code, 0);
    EXPECT_EQ(column(second, "select pg_terminate_backend(" + pid.at(0) + ")"), std::vector<std::string>{"t"});

    EXPECT_EQ(connection->commitTransaction(), 10);
    EXPECT_TRUE(column(second, "select name from T").empty());
    provider().releaseConnection(connection);
    connection = second;  // drops the schema
}

TEST_F(PostgresConnectionTest, NamesKeepTheirSpellingAndNamesTheServerWouldCutAreRefused) {
    // Letter case and names outside ASCII (UTF-8, as the library writes them) read back as spelled.
    VarnelSpace::MTable table;
    table.Name = table.innerName = "\xe6\xb3\xb5Station";
    std::list<VarnelSpace::MNormalColumn> columns(1);
    columns.front().Name = columns.front().innerName = "FlowRate";
    columns.front().DataType = 3;
    ResultMsg made =
        connection->executeSql(vnl::instance::createTableStatement(vnl::sql::postgresDialect(), table, columns));
    ASSERT_EQ(made.code, 0) << made.message;
    EXPECT_EQ(column(connection, vnl::sql::postgresDialect().tableColumnsQuery("\xe6\xb3\xb5station")),
              (std::vector<std::string>{"0", "1"}));
    StatementI* statement = nullptr;
    ASSERT_EQ(connection->createStatement(&statement), 0);
    statement->setSql(vnl::sql::postgresDialect().tableColumnsQuery("\xe6\xb3\xb5STATION"));
    ResultSetI* rows = nullptr;
    ASSERT_EQ(statement->executeQuery(&rows).code, 0);
    ASSERT_TRUE(rows->next() && rows->next());
    EXPECT_EQ(rows->getString(2), "FlowRate");
    EXPECT_EQ(rows->getString(3), "real(256,3)");
    statement->closeResultSet(&rows);
    connection->releaseStatement(statement);

    // 63 bytes is the longest name kept whole; one more and the batch is refused whole.
    const std::string longest(63, 'n');
    EXPECT_EQ(connection->executeSql("create table " + longest + "(ID bigint);").code, 0);
    ResultMsg refused =
        connection->executeSql("create table k(ID bigint);create table " + std::string(64, 'm') + "(ID bigint);");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.message.find("63 bytes"), std::string::npos) << refused.message;
    EXPECT_TRUE(column(connection, "select relname from pg_class where relname = 'k'").empty());
}

// A connection refused says why: the host learns what to mend.
TEST_F(ServerFixture, AServerThatCannotBeReachedGivesCantOpen) {
    VarnelSpace::ConnProviderPostgres unreachable("host=127.0.0.1 port=1 connect_timeout=2", "x");
    ConnectionI* made = nullptr;
    EXPECT_EQ(unreachable.createConnection(&made), 14);
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(unreachable.lastFailure().find("port 1"), std::string::npos) << unreachable.lastFailure();
}

TEST_F(ServerFixture, ALoginThatMayNotMakeTheSchemaSaysSo) {
    const std::string role = "vnl_limited_" + std::to_string(std::random_device()());
    ASSERT_EQ(connection->executeSql("CREATE ROLE " + role + " LOGIN;").code, 0);
    VarnelSpace::ConnProviderPostgres limited(vnl::test::testServer() + " user=" + role, "not_allowed");
    ConnectionI* made = nullptr;
    EXPECT_EQ(limited.createConnection(&made), 1);
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(limited.lastFailure().find("permission denied"), std::string::npos) << limited.lastFailure();
    EXPECT_EQ(connection->executeSql("DROP ROLE " + role + ";").code, 0);
}

}  // namespace
