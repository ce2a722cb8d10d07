#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerFixture.h"

namespace {

using VarnelSpace::ResultMsg;
using vnl::test::ServerFixture;

// Long enough to be pipelined, as the connector pipelines runs of at least 16 inserts.
constexpr int kRun = 20;

std::string repeated(const std::string& statement, int times) {
    std::string batch;
    for (int i = 0; i < times; ++i) batch += statement;
    return batch;
}

// n inserts "insert into T(ID,name) values(NULL,'rowK');" for K from 1.
std::string namedRows(int n, const char* end = ");") {
    std::string batch;
    for (int i = 1; i <= n; ++i) batch += "insert into T(ID,name) values(NULL,'row" + std::to_string(i) + "'" + end;
    return batch;
}

// The instance table T as the library creates it on the server: ID, then
// name, t (text), k, b (bigint), d (double precision), y (bytea).
std::string createT() {
    return vnl::test::instanceTable("T", {{"name", 2}, {"k", 1}, {"t", 2}, {"b", 1}, {"d", 3}, {"y", 6}});
}

class InsertPipelineTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (connection == nullptr) return;
        ResultMsg made = connection->executeSql(createT());
        ASSERT_EQ(made.code, 0) << made.message;
    }

    std::string count(const std::string& where = "") {
        return column(connection, "select count(*) from T" + where).at(0);
    }
};

// Each literal into each kind of column stores through the pipeline exactly
// what the same insert stores as text, or fails the same way.
TEST_F(InsertPipelineTest, LiteralsStoreWhatTheSameTextStores) {
    struct Case {
        const char* column;
        const char* literal;
    } cases[] = {
        {"t", "5"},           {"t", "+5"},
        {"t", "-0"},          {"t", "007"},
        {"t", "1e3"},         {"t", "1.50"},
        {"t", "-.5"},         {"t", "2147483648"},
        {"t", "-2147483648"}, {"t", "99999999999999999999"},
        {"t", "'it''s \\n'"}, {"t", "NULL"},
        {"t", " null "},      {"t", "'\xe6\xb3\xb5'"},
        {"b", "1.5"},         {"b", "'7'"},
        {"b", "1e3"},         {"b", "-9223372036854775808"},
        {"b", "'x'"},         {"b", "9223372036854775808"},
        {"d", "1e3"},         {"d", "'2.5'"},
        {"d", ".5"},          {"d", "1e400"},
        {"y", "'\\x41ff'"},   {"y", "5"},
    };
    int k = 0;
    for (const Case& c : cases) {
        ++k;
        const std::string insert =
            "insert into T(k," + std::string(c.column) + ") values(" + std::to_string(k) + "," + c.literal + ");";
        const ResultMsg asText = connection->executeSql(insert);
        const ResultMsg piped = connection->executeSql(repeated(insert, kRun));
        ASSERT_EQ(piped.code, asText.code) << insert << " " << piped.message << " / " << asText.message;
        if (asText.code != 0) {
            EXPECT_NE(piped.message.find("in statement 1 of the batch: " + insert.substr(0, insert.size() - 1)),
                      std::string::npos)
                << piped.message;
            continue;
        }
        const std::string where = " where k = " + std::to_string(k);
        EXPECT_EQ(count(where), std::to_string(kRun + 1)) << insert;
        EXPECT_EQ(column(connection,
                         "select count(distinct coalesce(" + std::string(c.column) + "::text, '~')) from T" + where),
                  std::vector<std::string>{"1"})
            << insert;
    }
}

TEST_F(InsertPipelineTest, AFailingRowTakesTheBatchBackAndIsNamed) {
    // Rows the copy takes, and rows only the pipeline takes (the text column
    // would store "+1" where the insert stores "1"): past the pipeline's
    // syncs, then a key that is taken gives constraint 19.
    for (const char* extra : {"", "+1 into t"}) {
        std::string batch;
        for (int i = 1; i <= 600; ++i) {
            batch += std::string("insert into T(ID,name") + (*extra ? ",t" : "") + ") values(" + std::to_string(i) +
                     ",'row" + std::to_string(i) + "'" + (*extra ? ",+1" : "") + ");";
        }
        batch += "insert into T(ID,name) values(3,'dup');";
        batch += namedRows(50);
        ResultMsg result = connection->executeSql(batch);
        EXPECT_EQ(result.code, 19) << extra;
        EXPECT_NE(result.message.find("(id)=(3)"), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("in statement 601 of the batch: insert into T(ID,name) values(3,'dup')"),
                  std::string::npos)
            << result.message;
    }

    // A run whose insert cannot be prepared (no such column) names its first row.
    ResultMsg result =
        connection->executeSql("update T set k = 1;" + repeated("insert into T(nosuch) values(1);", kRun));
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.message.find("in statement 2 of the batch: insert into T(nosuch) values(1)"), std::string::npos)
        << result.message;
    EXPECT_EQ(count(), "0");
}

TEST_F(InsertPipelineTest, ARunThatChangesShapeKeepsItsOrder) {
    // Copied rows, rows only the pipeline takes, copied rows again: the IDs
    // follow the statements, and the held RETURNING row answers last.
    std::string batch;
    for (int i = 1; i <= 3 * kRun; ++i) {
        const bool piped = i > kRun && i <= 2 * kRun;
        batch += std::string("insert into T(ID,name,k) values(NULL,'") + std::to_string(i) + "'," + (piped ? "+" : "") +
                 std::to_string(i) + ") RETURNING ID;";
    }
    ResultMsg result = connection->executeSql(batch);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, std::to_string(3 * kRun) + ";");
    EXPECT_EQ(column(connection, "select count(*) from T where ID::text = name and k = ID"),
              std::vector<std::string>{std::to_string(3 * kRun)});
}

// A copy would fire a statement trigger once for all its rows, and would
// write an identity column that inserts may not.
TEST_F(InsertPipelineTest, TablesWhoseInsertsACopyWouldChangeAreNotCopied) {
    ResultMsg made = connection->executeSql(
        "create table S(x bigint); create table fired(n bigint);"
        "create function note() returns trigger language plpgsql as $$ begin insert into fired values(1); "
        "return null; end $$;"
        "create trigger noted after insert on S for each statement execute function note();");
    ASSERT_EQ(made.code, 0) << made.message;
    ASSERT_EQ(connection->executeSql(repeated("insert into S(x) values(1);", kRun)).code, 0);
    EXPECT_EQ(column(connection, "select count(*) from fired"), std::vector<std::string>{std::to_string(kRun)});

    ASSERT_EQ(connection->executeSql("create table G(id bigint generated always as identity, x bigint);").code, 0);
    ResultMsg refused = connection->executeSql(repeated("insert into G(id,x) values(7,1);", kRun));
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.message.find("in statement 1 of the batch"), std::string::npos) << refused.message;
    EXPECT_EQ(column(connection, "select count(*) from G"), std::vector<std::string>{"0"});
}

TEST_F(InsertPipelineTest, TheLastStatementGivesTheRowIdAnswer) {
    ResultMsg result = connection->executeSql(namedRows(kRun, ") RETURNING ID;"));
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, std::to_string(kRun) + ";");

    // Text before and after a run: the answer is the last statement's.
    result = connection->executeSql("update T set k = 1;" + namedRows(kRun, ") RETURNING ID;") +
                                    "select count(*) from T where k = 1;");
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, std::to_string(kRun) + ";");
    result = connection->executeSql(namedRows(kRun, ") RETURNING ID;") + namedRows(kRun));
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(count(), std::to_string(4 * kRun));
}

TEST_F(InsertPipelineTest, RunsOnOneSessionMeetTheTableAsItIsNow) {
    // Two runs in one batch with a text between, then the same again after
    // the column changed its type: the earlier statements are not reused.
    const std::string batch = repeated("insert into T(t) values('5');", kRun) + "update T set k = 1;" +
                              repeated("insert into T(t, k) values('6', 2);", kRun);
    ResultMsg result = connection->executeSql(batch);
    ASSERT_EQ(result.code, 0) << result.message;
    ASSERT_EQ(connection->executeSql("alter table T drop column t; alter table T add column t bigint;").code, 0);
    result = connection->executeSql(batch);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(column(connection, "select t from T where t is not null order by t limit 1"),
              std::vector<std::string>{"5"});
    EXPECT_EQ(count(" where k = 1"), std::to_string(3 * kRun));
    EXPECT_EQ(count(" where k = 2"), std::to_string(kRun));
}

TEST_F(InsertPipelineTest, ANameTheServerWouldCutIsRefusedInARun) {
    const std::string longest(63, 'n');
    ASSERT_EQ(connection->executeSql("create table " + longest + "(ID bigint);").code, 0);
    ResultMsg refused = connection->executeSql(repeated("insert into " + longest + "x(ID) values(1);", kRun));
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.message.find("63 bytes"), std::string::npos) << refused.message;
    EXPECT_EQ(column(connection, "select count(*) from " + longest), std::vector<std::string>{"0"});
}

// With standard_conforming_strings on a backslash in '...' is itself. The
// server reads a whole text before running it, so a batch that turns the
// setting off still stores the backslashes of its own rows; the next batch
// is read with one backslash escaping the next.
TEST_F(InsertPipelineTest, RowsAfterTheQuoteSettingChangesAreReadByTheServer) {
    const struct {
        const char* setting;
        const char* stored;
    } passes[] = {{"", "a\\\\b"}, {"SET standard_conforming_strings = off;", "a\\\\b"}, {"", "a\\b"}};
    int k = 0;
    for (const auto& pass : passes) {
        const std::string insert = "insert into T(name,k) values('a\\\\b'," + std::to_string(++k) + ");";
        // The last row after the run goes as a text of its own.
        ResultMsg result = connection->executeSql(pass.setting + repeated(insert, kRun) + "select 1;" + insert);
        ASSERT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(column(connection, "select distinct name from T where k = " + std::to_string(k)),
                  std::vector<std::string>{pass.stored})
            << pass.setting;
    }
}

// A batch's own COMMIT would store what ran before it and release the
// writer lock early; ROLLBACK would drop what the open transaction did.
TEST_F(InsertPipelineTest, TransactionStatementsInABatchAreRefusedBeforeTheyRun) {
    const char* statements[] = {"COMMIT", "end", "ROLLBACK", "begin", "savepoint a", "start transaction"};
    for (const char* statement : statements) {
        for (const std::string& rows : {std::string("insert into T(name) values('a');"), namedRows(kRun)}) {
            const std::string batch = rows + statement + ";insert into T(name) values('b');";
            ResultMsg refused = connection->executeSql(batch);
            EXPECT_EQ(refused.code, 1) << batch;
            EXPECT_NE(refused.message.find(std::string("not allowed in a batch: ") + statement), std::string::npos)
                << refused.message;
            EXPECT_EQ(count(), "0") << batch;
        }
    }
    // Inside a transaction the host opened, what ran before the batch goes back with it.
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(connection->executeSql("insert into T(name) values('first');").code, 0);
    EXPECT_EQ(connection->executeSql("COMMIT;").code, 1);
    EXPECT_EQ(connection->rollbackTransaction(), 0);
    EXPECT_EQ(count(), "0");

    // The words as data, names or function bodies are not statements.
    ResultMsg allowed = connection->executeSql(
        "insert into T(name) values('commit');create table \"begin\"(x int);"
        "do $$ begin perform 1; end $$;"
        "create function f() returns int language sql begin atomic select 1; end;");
    EXPECT_EQ(allowed.code, 0) << allowed.message;
}

}  // namespace
