#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "connector/ConnectorFixture.h"
#include "support/ShortBusyTimeout.h"

using namespace VarnelSpace;
using vnl::test::ConnectorFixture;
using vnl::test::queryFile;

namespace {

using Names = std::vector<std::string>;

TEST(ConnProviderSqliteTest, CreatesAMissingFileAndReleasesTheConnection) {
    ASSERT_FALSE(std::filesystem::exists("new.db"));
    ConnProviderSqlite provider("new.db");
    ConnectionI* connection = nullptr;
    ASSERT_EQ(provider.createConnection(&connection), 0);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(std::filesystem::exists("new.db"));
    EXPECT_EQ(connection->executeSql("create table A(x); insert into A values(7);").code, 0);
    provider.releaseConnection(connection);
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(queryFile("new.db", "select x from A"), (vnl::test::Rows{{"7"}}));
}

TEST(ConnProviderSqliteTest, PathsThatCannotBeOpenedGiveSqlitesCodeAndNoConnection) {
    std::filesystem::create_directory("folder");
    for (const std::string& path :
         {std::string("folder"), std::string("missing/x.db"), std::string("ok.db\0tail", 10)}) {
        SCOPED_TRACE(path);
        ConnProviderSqlite provider(path);
        ConnectionI* connection = nullptr;
        EXPECT_EQ(provider.createConnection(&connection), SQLITE_CANTOPEN);
        EXPECT_EQ(connection, nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists("ok.db"));
}

TEST_F(ConnectorFixture, BatchMessageIsTheLastStatementsFirstValue) {
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"insert into T(name) values('a'); insert into T(name) values('b');"
         "select distinct last_insert_rowid() as rowid from T;",
         "2;"},
        // Trailing white space and comments are not a statement of their own.
        {"insert into T(name) values('c'); select distinct last_insert_rowid() as rowid from T;  -- id\n ", "3;"},
        {"select name from T; insert into T(name) values('d');", ""},
        {"select count(*) from T where ID > 100;", "0;"},
        {"select NULL;", ";"},
        {"", ""},
        {"  /* nothing */ ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ResultMsg result = connection->executeSql(c.sql);
        EXPECT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(names(), (Names{"a", "b", "c", "d"}));
}

TEST_F(ConnectorFixture, EmbeddedBytesOfTheLastValueSurvive) {
    ResultMsg result = connection->executeSql("select 'a' || x'00' || 'z';");
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, std::string("a\0z;", 4));
}

TEST_F(ConnectorFixture, FailingStatementInTheMiddleKeepsNothing) {
    const std::string batch =
        "insert into T(name) values('a'); insert into Missing values(1); insert into T(name) values('b');";
    // Inside the caller's transaction, as a session runs it, and on its own.
    for (bool callerTransaction : {true, false}) {
        SCOPED_TRACE(callerTransaction);
        if (callerTransaction) {
            ASSERT_EQ(connection->beginTransaction(), 0);
        }
        ResultMsg result = connection->executeSql(batch);
        EXPECT_EQ(result.code, SQLITE_ERROR);
        EXPECT_EQ(result.message, "no such table: Missing");
        EXPECT_EQ(connection->rollbackTransaction(), 0);
        EXPECT_EQ(names(), Names{});
    }
}

TEST_F(ConnectorFixture, AnErrorALaterRowOfAQueryRaisesFailsTheBatch) {
    ASSERT_EQ(
        connection->executeSql("create table X(x integer); insert into X values(1), (-9223372036854775808);").code, 0);
    // The first row reads well; the second overflows. Wherever the query stands, the batch fails.
    for (const char* batch : {"select abs(x) from X order by rowid; insert into T(name) values('a');",
                              "insert into T(name) values('a'); select abs(x) from X order by rowid;"}) {
        SCOPED_TRACE(batch);
        ResultMsg result = connection->executeSql(batch);
        EXPECT_EQ(result.code, SQLITE_ERROR);
        EXPECT_EQ(result.message, "integer overflow");
        EXPECT_EQ(names(), Names{});
    }
}

TEST_F(ConnectorFixture, ConstraintFailureReportsSqlitesCode) {
    ResultMsg result = connection->executeSql("insert into T values(1, 'a'); insert into T values(1, 'b');");
    EXPECT_EQ(result.code, SQLITE_CONSTRAINT);
    EXPECT_EQ(result.message, "UNIQUE constraint failed: T.ID");
    EXPECT_EQ(names(), Names{});
}

TEST_F(ConnectorFixture, TransactionStatementsInABatchAreRefusedAndNothingStays) {
    const char* const statements[] = {
        "COMMIT;",
        "commit transaction;",
        "end;",
        "  /* why */ -- not\n End Transaction;",
        "rollback;",
        "begin;",
        "BEGIN IMMEDIATE;",
        "savepoint s;",
        "release s;",
        "Release Savepoint s;",
    };
    for (bool callerTransaction : {true, false}) {
        for (const char* statement : statements) {
            SCOPED_TRACE(std::string(statement) + (callerTransaction ? " in a transaction" : ""));
            if (callerTransaction) {
                ASSERT_EQ(connection->beginTransaction(), 0);
            }
            ResultMsg result = connection->executeSql("insert into T(name) values('a');" + std::string(statement) +
                                                      "insert into T(name) values('b');");
            EXPECT_EQ(result.code, SQLITE_ERROR);
            EXPECT_EQ(result.message, "transaction statements are not allowed in a batch: " + std::string(statement));
            // The caller's transaction is still the one open; nothing was committed.
            EXPECT_EQ(connection->rollbackTransaction(), 0);
            EXPECT_EQ(names(), Names{});
        }
    }
}

TEST_F(ConnectorFixture, TransactionWordsThatAreNotStatementsRunNormally) {
    ResultMsg result = connection->executeSql(
        "insert into T(name) values('commit'); /* begin */ insert into T(name) values('end');"
        "select \"rollback\" from (select 1 as \"rollback\"); insert into T(name) select 'savepoint';");
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(names(), (Names{"commit", "end", "savepoint"}));
}

TEST_F(ConnectorFixture, NulByteInABatchIsRefusedNotCut) {
    ResultMsg result = connection->executeSql(std::string("insert into T(name) values('a');\0drop table T;", 46));
    EXPECT_EQ(result.code, SQLITE_MISUSE);
    EXPECT_EQ(result.message, "SQL text holds a NUL byte");
    EXPECT_EQ(names(), Names{});
}

TEST_F(ConnectorFixture, CommitAndRollbackWithNoTransactionOpenDoNothing) {
    EXPECT_EQ(connection->commitTransaction(), 0);
    EXPECT_EQ(connection->rollbackTransaction(), 0);
    // A batch run without the caller's transaction commits in a transaction
    // of its own: it is stored at once, and a commit after it finds nothing
    // open and does nothing.
    EXPECT_EQ(connection->executeSql("insert into T(name) values('a');").code, 0);
    EXPECT_EQ(names(), Names{"a"});
    EXPECT_EQ(connection->commitTransaction(), 0);
    EXPECT_EQ(connection->rollbackTransaction(), 0);
    EXPECT_EQ(names(), Names{"a"});
}

TEST_F(ConnectorFixture, CommitAndRollbackEndTheCallersTransaction) {
    ASSERT_EQ(connection->beginTransaction(), 0);
    EXPECT_NE(connection->beginTransaction(), 0);  // one at a time
    ASSERT_EQ(connection->executeSql("insert into T(name) values('kept');").code, 0);
    EXPECT_EQ(names(), Names{});  // not visible before the commit
    ASSERT_EQ(connection->commitTransaction(), 0);
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("insert into T(name) values('dropped');").code, 0);
    ASSERT_EQ(connection->rollbackTransaction(), 0);
    EXPECT_EQ(names(), Names{"kept"});
}

TEST_F(ConnectorFixture, BulkBatchOfInsertsWithRowIdQueriesRuns) {
    constexpr int kRows = 50000;
    std::string batch;
    for (int i = 0; i < kRows; ++i) {
        batch += "insert into T(name) values('row');select distinct last_insert_rowid() as rowid from T;";
    }
    ResultMsg result = connection->executeSql(batch);
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, std::to_string(kRows) + ";");
    EXPECT_EQ(queryFile(path, "select count(*), max(ID) from T"),
              (vnl::test::Rows{{std::to_string(kRows), std::to_string(kRows)}}));
}

// A second connection on the same file, straight through sqlite3. It waits
// for locks as the library's connections do, so its own COMMIT is not
// refused while the connection under test is polling for the file.
class RawConnection {
public:
    explicit RawConnection(const std::string& path) {
        sqlite3_open(path.c_str(), &_db);
        sqlite3_busy_timeout(_db, 5000);
    }
    ~RawConnection() {
        sqlite3_finalize(_reader);
        sqlite3_close(_db);
    }
    int exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); }
    // Holds a read lock: a query stepped to its first row inside a transaction.
    void holdReadLock() {
        ASSERT_EQ(exec("BEGIN"), SQLITE_OK);
        ASSERT_EQ(sqlite3_prepare_v2(_db, "select * from T", -1, &_reader, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(_reader), SQLITE_ROW);
    }
    void releaseReadLock() {
        sqlite3_finalize(_reader);
        _reader = nullptr;
        exec("COMMIT");
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _reader = nullptr;
};

// Runs release on another thread after a short pause.
std::thread releaseLater(std::function<void()> release) {
    return std::thread([release = std::move(release)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        release();
    });
}

TEST_F(ConnectorFixture, BeginWaitsForAnotherConnectionsWriteLock) {
    RawConnection other(path);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE; insert into T(name) values('other');"), SQLITE_OK);
    std::thread releaser = releaseLater([&other] { other.exec("COMMIT"); });
    EXPECT_EQ(connection->beginTransaction(), 0);
    releaser.join();
    EXPECT_EQ(connection->executeSql("insert into T(name) values('mine');").code, 0);
    EXPECT_EQ(connection->commitTransaction(), 0);
    EXPECT_EQ(names(), (Names{"other", "mine"}));
}

TEST_F(ConnectorFixture, BeginFailsCleanlyWhenTheLockIsHeldPastTheTimeout) {
    vnl::test::ShortBusyTimeout shortTimeout;
    RawConnection other(path);
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_EQ(connection->beginTransaction(), SQLITE_BUSY);
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // With no transaction open the batch runs in one of its own.
    EXPECT_EQ(connection->executeSql("insert into T(name) values('a');").code, 0);
    EXPECT_EQ(connection->commitTransaction(), 0);
    EXPECT_EQ(names(), Names{"a"});
}

TEST_F(ConnectorFixture, CommitWaitsForAnotherConnectionsReadLock) {
    ASSERT_EQ(connection->executeSql("insert into T(name) values('a');").code, 0);
    RawConnection other(path);
    ASSERT_NO_FATAL_FAILURE(other.holdReadLock());
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("insert into T(name) values('b');").code, 0);
    std::thread releaser = releaseLater([&other] { other.releaseReadLock(); });
    EXPECT_EQ(connection->commitTransaction(), 0);
    releaser.join();
    EXPECT_EQ(names(), (Names{"a", "b"}));
}

TEST_F(ConnectorFixture, CommitThatStaysBusyKeepsTheTransactionOpen) {
    vnl::test::ShortBusyTimeout shortTimeout;
    ASSERT_EQ(connection->executeSql("insert into T(name) values('a');").code, 0);
    RawConnection other(path);
    ASSERT_NO_FATAL_FAILURE(other.holdReadLock());
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("insert into T(name) values('b');").code, 0);
    EXPECT_EQ(connection->commitTransaction(), SQLITE_BUSY);
    other.releaseReadLock();
    // Nothing was rolled back: the same transaction commits now.
    EXPECT_EQ(connection->commitTransaction(), 0);
    EXPECT_EQ(names(), (Names{"a", "b"}));
}

// Waits until a COMMIT on path is waiting for its lock: a new reader is then
// refused at once. Gives up after a while, so that a COMMIT that never waits
// fails the test rather than hanging it.
void waitUntilACommitIsWaiting(const std::string& path) {
    sqlite3* probe = nullptr;
    sqlite3_open(path.c_str(), &probe);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sqlite3_exec(probe, "select count(*) from T", nullptr, nullptr, nullptr) != SQLITE_BUSY &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sqlite3_close(probe);
}

// Only time spent waiting for locks counts against the timeout: a
// transaction that has worked for longer than the timeout still waits at its
// COMMIT for a reader, which lets go once the COMMIT is waiting.
TEST_F(ConnectorFixture, CommitAfterWorkLongerThanTheTimeoutStillWaitsForAReader) {
    vnl::test::ShortBusyTimeout shortTimeout(std::chrono::seconds(1));
    ASSERT_EQ(connection->executeSql("insert into T(name) values('a');").code, 0);
    RawConnection other(path);
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("insert into T(name) values('b');").code, 0);
    // The transaction's work: whatever the batch does while no lock is in its way.
    std::this_thread::sleep_for(shortTimeout.timeout() * 3 / 2);
    ASSERT_NO_FATAL_FAILURE(other.holdReadLock());
    std::thread releaser([&] {
        waitUntilACommitIsWaiting(path);
        other.releaseReadLock();
    });
    EXPECT_EQ(connection->commitTransaction(), 0);
    releaser.join();
    EXPECT_EQ(names(), (Names{"a", "b"}));
}

}  // namespace
