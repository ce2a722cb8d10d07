/*
 * Checks the SQL that InstanceDataManager queues for inserting, updating and deleting rows, and
 * what that SQL leaves in the database. The write calls only add statements to the session's
 * batch, which pendingSql() shows; a commit runs the batch and leaves it empty, whether it
 * succeeds or fails. The tests then read the table back with queryFile. The kind given with each
 * value, not the type of the column, decides how it is written. The fixture works on a SQLite file
 * or on the test server, and one group of tests runs on the server alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/InstanceFixture.h"
#include "support/InstanceRecords.h"
#include "support/LogFiles.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using vnl::test::columnOfKind;
using vnl::test::makeRow;
using vnl::test::onTestServer;
using vnl::test::queryFile;
using vnl::test::Rows;

namespace {

// The value goes into the SQL as written, so a text needs its own quotes, as in "'b'". The
// connector follows its condition, so the last one in a list should be empty.
IQueryCondition condition(std::string column, std::string op, std::string value, std::string connector) {
    IQueryCondition c;
    c.columnName = std::move(column);
    c.operation = std::move(op);
    c.value = std::move(value);
    c.connector = std::move(connector);
    return c;
}

// Gives each test a session, a manager on it and a table T_X with a text, an integer, a real and a
// blob column.
class RowWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fatal, because the manager and the statements below need the session.
        ASSERT_EQ(service.createSession("rows.db", session).code, 0);
        manager = new InstanceDataManager(session, 0);
        if (onTestServer()) {
            // The server's form of the table, from the library's own builder.
            MTable table;
            table.innerName = "T_X";
            const std::list<MNormalColumn> columns = {columnOfKind("Name", 2), columnOfKind("Version", 1),
                                                      columnOfKind("Ratio", 3), columnOfKind("Raw", 6)};
            ASSERT_EQ(vnl::test::quietly([&] { return manager->addMTableInstance(table, columns); }).code, 0);
            return;
        }
        // Written by hand for SQLite. Raw is declared blob and so has no affinity: it keeps the
        // storage class a value was written with, which several tests read through typeof.
        session->addSqlStr(
            "CREATE TABLE T_X(ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, Name varchar(256), "
            "Version integer(3), Ratio real(256,3), Raw blob);");
        ASSERT_EQ(session->commit().code, 0);
    }
    // The manager goes first because it was built on the session. Both pointers may still be null
    // when SetUp ended early, and deleting null does nothing.
    void TearDown() override {
        delete manager;
        delete session;
    }
    // Keeps whatever the commit prints out of the test output.
    ResultMsg commitQuietly() {
        return vnl::test::quietly([&] { return session->commit(); });
    }

    VNLService service;
    VNLSession* session = nullptr;
    InstanceDataManager* manager = nullptr;
};

}  // namespace

// The quote is doubled in the statement and single again in the table. A blank number becomes
// null, which queryFile shows as the text NULL.
TEST_F(RowWritesTest, InsertQuotesTextAndWritesABlankNumberAsNull) {
    ITableData row = makeRow("T_X", {{"Name", 2, "O'Brien"}, {"Version", 1, ""}});
    EXPECT_EQ(manager->addITableData(row, 0).code, 0);
    EXPECT_EQ(session->pendingSql(), "insert into T_X(Name,Version) values('O''Brien', null );");
    ASSERT_EQ(commitQuietly().code, 0);
    EXPECT_EQ(queryFile("rows.db", "select Name, Version from T_X"), (Rows{{"O'Brien", "NULL"}}));
}

// Of the three modes only 1 adds the row id query; 0 and 2 queue the bare insert.
TEST_F(RowWritesTest, RowIdQueryFollowsOnlyForOne) {
    ITableData row = makeRow("T_X", {{"Version", 1, "3"}});
    manager->addITableData(row, 2);
    manager->addITableData(row, 0);
    EXPECT_EQ(session->pendingSql(), "insert into T_X(Version) values(3);insert into T_X(Version) values(3);");
    manager->addITableData(row, 1);
    // The expected ending is 64 characters long, so exactly that much is cut from the end of the
    // batch.
    EXPECT_EQ(session->pendingSql().substr(session->pendingSql().size() - 64),
              "values(3);select distinct last_insert_rowid() as rowid from T_X;");
    ResultMsg result = commitQuietly();
    EXPECT_EQ(result.code, 0);
    // The batch inserts three rows into an empty table and asks after the third, so the id is 3;
    // the message puts a semicolon behind the value.
    EXPECT_EQ(result.message, "3;");
}

TEST_F(RowWritesTest, TextIsStoredAsUtf8AndComesBackUnconverted) {
    // "数据模型" in GBK.
    ITableData row = makeRow("T_X", {{"Name", 2, "\xca\xfd\xbe\xdd\xc4\xa3\xd0\xcd 'q'"}});
    // The four characters take two bytes each in GBK and three each in UTF-8, so 8 bytes go in and
    // 12 are stored, followed by the unchanged ASCII part.
    manager->addITableData(row, 0);
    ASSERT_EQ(commitQuietly().code, 0);
    // The server's encode() writes lower-case hex digits, so upper() brings them into line with
    // SQLite's hex().
    const std::string hex = onTestServer() ? "upper(encode(convert_to(Name, 'UTF8'), 'hex'))" : "hex(Name)";
    EXPECT_EQ(queryFile("rows.db", "select Name, " + hex + " from T_X"),
              (Rows{{"\xe6\x95\xb0\xe6\x8d\xae\xe6\xa8\xa1\xe5\x9e\x8b 'q'", "E695B0E68DAEE6A8A1E59E8B20277127"}}));
}

// A value of kind 1 or 3 that reads as a number is written bare, a blank or the word null in any
// case becomes null, and everything else becomes a quoted literal. "1e" lacks its exponent digits
// and "1.2.3" has a second point, so both stay text.
TEST_F(RowWritesTest, NumericValuesNeverAddSqlOfTheirOwn) {
    struct Case {
        std::string value;
        // The storage class expected from typeof for the Version column.
        std::string storedType;
        std::string storedValue;
    };
    const std::vector<Case> cases = {
        {"", "null", "NULL"},
        {"   ", "null", "NULL"},
        {"  42  ", "integer", "42"},
        {"-7", "integer", "-7"},
        {"+7", "integer", "7"},
        {"2.5", "real", "2.5"},
        {"-2.5e-3", "real", "-0.0025"},
        {"1E3", "real", "1000.0"},
        {".5", "real", "0.5"},
        {"NULL", "null", "NULL"},
        {"nUlL", "null", "NULL"},
        {"abc", "text", "abc"},
        {"1e", "text", "1e"},
        {"1.2.3", "text", "1.2.3"},
        {"1);drop table T_X;--", "text", "1);drop table T_X;--"},
        {"(select 1)", "text", "(select 1)"},
        {"it's", "text", "it's"},
    };
    // One row is inserted per case, so with the order by ID below, row i belongs to case i.
    for (const Case& c : cases) {
        manager->addITableData(makeRow("T_X", {{"Version", 1, c.value}, {"Ratio", 3, c.value}}), 0);
    }
    ASSERT_EQ(commitQuietly().code, 0);
    Rows rows = queryFile("rows.db", "select typeof(Version), Version, typeof(Ratio) from T_X order by ID");
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("value [" + cases[i].value + "]");
        // The integer column's affinity turns a whole real into an integer; compare text form.
        if (cases[i].storedType == "real" || cases[i].storedType == "integer") {
            EXPECT_TRUE(rows[i][0] == "integer" || rows[i][0] == "real") << rows[i][0];
            // Compared as numbers, because 1E3 is listed as "1000.0" while the integer column
            // stores and shows it as 1000.
            EXPECT_DOUBLE_EQ(std::stod(rows[i][1]), std::stod(cases[i].storedValue));
        } else {
            EXPECT_EQ(rows[i][0], cases[i].storedType);
            EXPECT_EQ(rows[i][1], cases[i].storedValue);
        }
    }
    // The table is still there, so the drop statement inside one of the values was kept as data.
    EXPECT_EQ(queryFile("rows.db", "select count(*) from sqlite_master where name='T_X'"), (Rows{{"1"}}));
}

// Kind 6 differs from the numeric kinds in two ways: a number keeps its surrounding spaces, as in
// values( 12 ), and an empty value becomes '' instead of null. Other text is quoted with its
// quotes doubled.
TEST_F(RowWritesTest, OtherKindsAreRawNumbersOrLiterals) {
    manager->addITableData(makeRow("T_X", {{"Raw", 6, " 12 "}}), 0);
    manager->addITableData(makeRow("T_X", {{"Raw", 6, ""}}), 0);
    manager->addITableData(makeRow("T_X", {{"Raw", 6, "x');drop table T_X;--"}}), 0);
    EXPECT_EQ(session->pendingSql(),
              "insert into T_X(Raw) values( 12 );insert into T_X(Raw) values('');"
              "insert into T_X(Raw) values('x'');drop table T_X;--');");
    ASSERT_EQ(commitQuietly().code, 0);
    EXPECT_EQ(queryFile("rows.db", "select typeof(Raw), Raw from T_X order by ID"),
              (Rows{{"integer", "12"}, {"text", ""}, {"text", "x');drop table T_X;--"}}));
}

TEST_F(RowWritesTest, UpdateAndDeleteStatements) {
    manager->addITableData(makeRow("T_X", {{"Name", 2, "a"}, {"Version", 1, "1"}}), 0);
    manager->addITableData(makeRow("T_X", {{"Name", 2, "b"}, {"Version", 1, "2"}}), 0);
    ASSERT_EQ(commitQuietly().code, 0);

    ITableData update = makeRow("T_X", {{"Name", 2, "c'd"}, {"Version", 1, ""}});
    // The two conditions join to Version=2 and Name='b', which fits only the second row, so the
    // first must keep its values.
    manager->updateITableData(update, {condition("Version", "=", "2", " and "), condition("Name", "=", "'b'", "")});
    EXPECT_EQ(session->pendingSql(), "UPDATE  T_X  SET Name='c''d',Version= null   where Version=2 and Name='b';");
    ASSERT_EQ(commitQuietly().code, 0);
    EXPECT_EQ(queryFile("rows.db", "select Name, Version from T_X order by ID"), (Rows{{"a", "1"}, {"c'd", "NULL"}}));

    manager->deleteITableDataById("T_X", 1);
    EXPECT_EQ(session->pendingSql(), "delete from T_X where ID = 1;");
    // Added behind the delete that is still waiting. It matches no row, so the commit removes only
    // ID 1 and leaves ID 2.
    manager->deleteITableDataByCondition("T_X", {condition("Name", "=", "'zz'", "")});
    EXPECT_EQ(session->pendingSql(), "delete from T_X where ID = 1;delete from T_X  where Name='zz';");
    ASSERT_EQ(commitQuietly().code, 0);
    EXPECT_EQ(queryFile("rows.db", "select ID from T_X"), (Rows{{"2"}}));

    manager->deleteITableDataAll("T_X");
    EXPECT_EQ(session->pendingSql(), "delete from T_X ;");
    // An empty condition list writes no where clause, so this deletes all rows just as
    // deleteITableDataAll does.
    manager->deleteITableDataByCondition("T_X", {});
    EXPECT_EQ(session->pendingSql(), "delete from T_X ;delete from T_X;");
    ASSERT_EQ(commitQuietly().code, 0);
    EXPECT_TRUE(queryFile("rows.db", "select ID from T_X").empty());
}

// Spaces, tabs, carriage returns and line feeds around a number are dropped, but a vertical tab is
// not, so "\v5" stays text. A value that fails the number test is stored untrimmed: "\t5 x" keeps
// its tab.
TEST_F(RowWritesTest, UpdateTestsNumbersWithoutAnySurroundingWhiteSpace) {
    // Raw has no affinity, so the stored type shows how the value was written.
    struct Case {
        int kind;
        std::string value;
        Rows stored;  // typeof(Raw), Raw
    };
    const std::vector<Case> cases = {
        {1, "\t5", {{"integer", "5"}}},        {1, "5\n", {{"integer", "5"}}}, {3, " \r\n2.5\t", {{"real", "2.5"}}},
        {1, "\tnull\r\n", {{"null", "NULL"}}}, {3, "", {{"null", "NULL"}}},    {1, " \t\r\n", {{"null", "NULL"}}},
        {1, "\t5 x", {{"text", "\t5 x"}}},     {3, "\v5", {{"text", "\v5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " value [" + c.value + "]");
        // Delete, insert and update go into one batch, so each case ends with exactly one row
        // whatever the case before it left.
        manager->deleteITableDataAll("T_X");
        manager->addITableData(makeRow("T_X", {{"Raw", 2, "before"}}), 0);
        // Raw is given kind 1 or 3 here although the column is a blob, so the value takes the path
        // for numbers.
        manager->updateITableData(makeRow("T_X", {{"Raw", c.kind, c.value}}), {});
        ASSERT_EQ(commitQuietly().code, 0);
        EXPECT_EQ(queryFile("rows.db", "select typeof(Raw), Raw from T_X"), c.stored);
    }
}

// An update without conditions has no where clause, so both rows end up with 9.
TEST_F(RowWritesTest, UpdateWithoutConditionsTouchesEveryRow) {
    manager->addITableData(makeRow("T_X", {{"Version", 1, "1"}}), 0);
    manager->addITableData(makeRow("T_X", {{"Version", 1, "2"}}), 0);
    manager->updateITableData(makeRow("T_X", {{"Version", 1, "9"}}), {});
    ASSERT_EQ(commitQuietly().code, 0);
    EXPECT_EQ(queryFile("rows.db", "select Version from T_X"), (Rows{{"9"}, {"9"}}));
}

TEST_F(RowWritesTest, BadStatementRollsBackTheWholeBatch) {
    // Each batch holds good rows around one statement SQLite refuses.
    struct Case {
        // Queues the refused statement; the loop calls it between two good inserts.
        std::function<void()> queueBad;
        const char* error;
        const char* serverError;  // the first line of the server's message
    };
    const Case cases[] = {
        {[&] {
             manager->addITableData(makeRow("T_X", {{"Nope", 1, "2"}}), 0);
         },
         "table T_X has no column named Nope", "ERROR:  column \"nope\" of relation \"t_x\" does not exist"},
        // A condition list whose last connector is left in place.
        {[&] { manager->deleteITableDataByCondition("T_X", {condition("ID", "=", "1", " and ")}); },
         "near \";\": syntax error", "ERROR:  syntax error at or near \";\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        manager->addITableData(makeRow("T_X", {{"Version", 1, "1"}}), 0);
        c.queueBad();
        manager->addITableData(makeRow("T_X", {{"Version", 1, "3"}}), 0);
        // Copied before the commit, which empties the queue, because the error message is expected
        // to end with the whole batch.
        const std::string batch(session->pendingSql());
        ResultMsg result = commitQuietly();
        EXPECT_EQ(result.code, 1);
        if (onTestServer()) {
            // The server's message goes on with the statement's line and a caret.
            EXPECT_EQ(result.message.substr(0, result.message.find('\n')), c.serverError);
            const std::string named = " SQL:" + batch;
            // The min() keeps the start from wrapping below zero when the message is shorter than
            // the expected ending; the comparison then simply fails.
            EXPECT_EQ(result.message.substr(result.message.size() - std::min(named.size(), result.message.size())),
                      named);
        } else {
            EXPECT_EQ(result.message, c.error + std::string(" SQL:") + batch);
        }
        // The good insert ahead of the refused statement must be gone too, not only the one behind
        // it.
        EXPECT_TRUE(queryFile("rows.db", "select * from T_X").empty());
    }
}

// A record without columns is queued as it is and fails only at the commit, whereas a count above
// 80 is refused at once.
TEST_F(RowWritesTest, ColumnCountOutsideTheRecord) {
    ITableData none = makeRow("T_X", {});
    EXPECT_EQ(manager->addITableData(none, 0).code, 0);
    EXPECT_EQ(session->pendingSql(), "insert into T_X() values();");
    const ResultMsg empty{1, onTestServer()
                                 ? "ERROR:  syntax error at or near \")\"\nLINE 1: insert into T_X() values();\n"
                                   "                        ^ SQL:insert into T_X() values();"
                                 : "near \")\": syntax error SQL:insert into T_X() values();"};
    ResultMsg committed = commitQuietly();
    EXPECT_EQ(committed.code, empty.code);
    EXPECT_EQ(committed.message, empty.message);

    ITableData unset;  // columnCount -1
    unset.tableName = "T_X";
    // A count of -1 acts like 0 and produces the same statement with empty lists.
    manager->addITableData(unset, 0);
    EXPECT_EQ(session->pendingSql(), "insert into T_X() values();");
    committed = commitQuietly();
    EXPECT_EQ(committed.code, empty.code);
    EXPECT_EQ(committed.message, empty.message);

    ITableData tooMany = makeRow("T_X", {{"Version", 1, "1"}});
    // Only one column is filled, so the count alone leads to the refusal.
    tooMany.columnCount = 81;
    ResultMsg refused = manager->addITableData(tooMany, 0);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.message, "columnCount 超出范围(最多80列): 81");
    refused = manager->updateITableData(tooMany, {});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.message, "columnCount 超出范围(最多80列): 81");
    // Neither refused call left a statement behind, not even part of one.
    EXPECT_EQ(session->pendingSql(), "");
    EXPECT_EQ(session->state(), 2);
}

TEST_F(RowWritesTest, InsertWritesDebugLinesToTheDiagnosticLog) {
    manager->addITableData(makeRow("T_X", {{"Version", 1, "1"}}), 0);
    std::vector<std::string> insertEntries;
    for (const std::string& entry : vnl::test::diagnosticEntries()) {
        // Entries of other calls are left out. The comparison below then expects a single pair,
        // the start line before the end line.
        if (entry.find("addITableData") != std::string::npos) insertEntries.push_back(entry);
    }
    EXPECT_EQ(insertEntries, (std::vector<std::string>{"[DEBUG] RUN: InstanceDataManager::addITableData()",
                                                       "[DEBUG] RUN_END: InstanceDataManager::addITableData()"}));
}

namespace {

// The server's texts and typing where they differ from SQLite's; the tests
// above that compare SQLite's own texts or storage classes stay on files.
class RowWritesServerTest : public RowWritesTest {
protected:
    void SetUp() override {
        // The skip returns from SetUp, so no session is created and the body does not run;
        // TearDown then deletes two null pointers.
        if (!onTestServer()) GTEST_SKIP() << vnl::test::kServerTextsOnly;
        RowWritesTest::SetUp();
    }
};

}  // namespace

// On the server, mode 1 extends the insert itself with RETURNING ID instead of adding a second
// statement.
TEST_F(RowWritesServerTest, TheRowIdQueryIsTheInsertsReturningClause) {
    ITableData row = makeRow("T_X", {{"Version", 1, "3"}});
    struct Case {
        int rowIdMode;
        std::string statement;
    };
    const std::vector<Case> cases = {
        {2, "insert into T_X(Version) values(3);"},
        {0, "insert into T_X(Version) values(3);"},
        {1, "insert into T_X(Version) values(3) RETURNING ID;"},
    };
    std::string batch;
    for (const Case& c : cases) {
        manager->addITableData(row, c.rowIdMode);
        // The statements pile up without a commit, so each step compares the whole batch so far.
        batch += c.statement;
        EXPECT_EQ(session->pendingSql(), batch) << "mode " << c.rowIdMode;
    }
    ResultMsg result = commitQuietly();
    EXPECT_EQ(result.code, 0) << result.message;
    // Only the third insert returns its ID, so the message holds 3 and nothing for the other two.
    EXPECT_EQ(result.message, "3;");
}

TEST_F(RowWritesServerTest, NumbersAreStoredAsNumbersAndOtherTextsAreRefused) {
    // Each value goes into an integer or a real column by an insert, then by
    // an update of that row; both store the same or the server refuses both.
    struct Case {
        const char* column;
        int kind;
        std::string value;
        const char* stored;  // null: refused
    };
    const std::vector<Case> cases = {
        {"Version", 1, "", "NULL"},
        {"Version", 1, "  42  ", "42"},
        {"Version", 1, "\t-7\r\n", "-7"},
        {"Version", 1, "+7", "7"},
        {"Version", 1, "nUlL", "NULL"},
        {"Ratio", 3, "-2.5e-3", "-0.0025"},
        {"Ratio", 3, "1E3", "1000"},
        {"Ratio", 3, ".5", "0.5"},
        {"Version", 1, "abc", nullptr},
        {"Version", 1, "\t5 x", nullptr},
        {"Version", 1, "1);drop table T_X;--", nullptr},
        {"Ratio", 3, "(select 1)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " [" + c.value + "]");
        // Queued in the same batch as the insert, so a refused value undoes this delete as well.
        manager->deleteITableDataAll("T_X");
        manager->addITableData(makeRow("T_X", {{c.column, c.kind, c.value}}), 0);
        ResultMsg inserted = commitQuietly();
        const std::string read = std::string("select ") + c.column + " from T_X";
        if (c.stored == nullptr) {
            EXPECT_EQ(inserted.code, 1);
        } else {
            ASSERT_EQ(inserted.code, 0) << inserted.message;
            EXPECT_EQ(queryFile("rows.db", read), (Rows{{c.stored}}));
        }
        // Repeated because a refused insert may have left the row of an earlier case in place. The
        // new row sets only Name, so the tested column starts out null.
        manager->deleteITableDataAll("T_X");
        manager->addITableData(makeRow("T_X", {{"Name", 2, "before"}}), 0);
        // Committed apart from the update, so that a refused update still leaves this row to be
        // read.
        ASSERT_EQ(commitQuietly().code, 0);
        manager->updateITableData(makeRow("T_X", {{c.column, c.kind, c.value}}), {});
        ResultMsg updated = commitQuietly();
        EXPECT_EQ(updated.code, inserted.code) << updated.message;
        // After a refusal the column still holds the null it started with, which reads the same as
        // a stored null; the code compared above tells the two apart.
        EXPECT_EQ(queryFile("rows.db", read), (Rows{{c.stored == nullptr ? "NULL" : c.stored}}));
    }
    // The five columns are still there, so the value containing a drop statement did not run as
    // SQL.
    EXPECT_EQ(vnl::test::columnNames("rows.db", "T_X"),
              (std::vector<std::string>{"ID", "Name", "Version", "Ratio", "Raw"}));
}

// Needs no fixture, since there is no database behind it. The five write calls must return the
// message with code 0 and not touch the null session.
TEST(RowWritesNullSessionTest, NothingIsQueued) {
    InstanceDataManager manager(nullptr, 0);
    ITableData row = makeRow("T_X", {{"Version", 1, "1"}});
    for (const ResultMsg& result :
         {manager.addITableData(row, 1), manager.updateITableData(row, {}), manager.deleteITableDataById("T_X", 1),
          manager.deleteITableDataAll("T_X"), manager.deleteITableDataByCondition("T_X", {})}) {
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, "_pSession = NULL !");
    }
}
