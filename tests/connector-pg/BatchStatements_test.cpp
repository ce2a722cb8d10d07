/*
 * Checks, on text alone and without a server, how a batch of SQL is cut into statements and how a
 * single statement is classed. nextStatement finds one statement and where to go on; its result is
 * then given to isTransactionStatement, which picks out transaction control, or to parseRowInsert,
 * which takes apart a single-row insert of plain literals.
 */
#include "connector-pg/BatchStatements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VarnelSpace::postgres::BatchStatement;
using VarnelSpace::postgres::InsertValue;
using VarnelSpace::postgres::RowInsert;

// Walks the batch by following next until the terminating zero, so each call has to move forward
// or the loop would not end. Empty statements, where begin equals end, are skipped: "select 2 ;;
// " yields one statement, not three.
std::vector<std::string> statementsOf(const char* batch, bool backslashQuotes = false) {
    std::vector<std::string> statements;
    for (const char* p = batch; *p != '\0';) {
        const BatchStatement statement = VarnelSpace::postgres::nextStatement(p, backslashQuotes);
        if (statement.begin != statement.end) statements.emplace_back(statement.begin, statement.end);
        p = statement.next;
    }
    return statements;
}

TEST(BatchStatementsTest, SplitsWhereTheServerSplits) {
    // Semicolons inside strings, quoted names, dollar quotes and nested comments do not split. In
    // the third case $1 is a parameter and opens no dollar quote, so the semicolon after it does
    // split. Comments and blanks around a statement are not part of its text, and an unclosed
    // quote runs to the end of the batch.
    struct Case {
        const char* batch;
        std::vector<std::string> statements;
    } cases[] = {
        {"select 1; select 2 ;;  ", {"select 1", "select 2"}},
        {"select ';''' ; select \"a;\"\"b\"", {"select ';'''", "select \"a;\"\"b\""}},
        {"select $$;$$; select $q$ $$ ; $q$, $1;x", {"select $$;$$", "select $q$ $$ ; $q$, $1", "x"}},
        {"-- a;\nselect 1 /* ; /* ; */ ; */ ;", {"select 1"}},
        {"select E'\\';'; select 2", {"select E'\\';'", "select 2"}},
        {"select x'1F'; select 2", {"select x'1F'", "select 2"}},
        // A function body of BEGIN ATOMIC ... END holds its own ";", CASE ... END inside it.
        {"create or replace function f() returns int language sql begin atomic select case when true then 1 end; "
         "select 2; end; select 3",
         {"create or replace function f() returns int language sql begin atomic select case when true then 1 end; "
          "select 2; end",
          "select 3"}},
        {"create table t(x int); begin; end", {"create table t(x int)", "begin", "end"}},
        {"select 'open", {"select 'open"}},
    };
    for (const Case& c : cases) EXPECT_EQ(statementsOf(c.batch), c.statements) << c.batch;
    // With standard_conforming_strings off a backslash escapes a quote in '...'.
    EXPECT_EQ(statementsOf("select 'a\\';'; select 2", true), (std::vector<std::string>{"select 'a\\';'", "select 2"}));
    // Here the backslash is an ordinary character, so the string closes right after it and the
    // next semicolon splits. The quote that follows opens a new string that never closes and
    // swallows select 2.
    EXPECT_EQ(statementsOf("select 'a\\';'; select 2", false),
              (std::vector<std::string>{"select 'a\\'", "'; select 2"}));
}

TEST(BatchStatementsTest, KnowsTheStatementsThatOpenOrEndATransaction) {
    // Letter case does not matter, and neither do words after the keyword, as in ROLLBACK to a.
    const char* refused[] = {"BEGIN",
                             "begin work",
                             "Start Transaction",
                             "COMMIT",
                             "end",
                             "ROLLBACK to a",
                             "abort",
                             "SAVEPOINT a",
                             "release a",
                             "prepare transaction 'x'",
                             "commit prepared 'x'"};
    // The words count only as a whole keyword at the start of the statement, not in strings,
    // quoted names or bodies. After prepare the second word decides: transaction is refused above,
    // a named statement is allowed.
    const char* allowed[] = {"select 'commit'",
                             "create table \"begin\"(x int)",
                             "prepare p as select 1",
                             "do $$ begin perform 1; end $$",
                             "beginning",
                             "update t set x = 1"};
    for (const char* text : refused) {
        const BatchStatement statement = VarnelSpace::postgres::nextStatement(text, false);
        EXPECT_TRUE(VarnelSpace::postgres::isTransactionStatement(statement)) << text;
    }
    for (const char* text : allowed) {
        const BatchStatement statement = VarnelSpace::postgres::nextStatement(text, false);
        EXPECT_FALSE(VarnelSpace::postgres::isTransactionStatement(statement)) << text;
    }
}

bool parsed(const char* text, RowInsert& insert) {
    return VarnelSpace::postgres::parseRowInsert(VarnelSpace::postgres::nextStatement(text, false), insert);
}

TEST(BatchStatementsTest, ReadsTheInsertsOfRowWritesAndTypesTheirLiterals) {
    RowInsert insert;
    ASSERT_TRUE(parsed("insert into T(ID,name,\"Ratio\") values( NULL ,'it''s', -2147483648 ) RETURNING ID;", insert));
    // The prefix runs through the opening parenthesis and the suffix starts at the closing one,
    // without the final semicolon, so the blanks around the values belong to neither.
    EXPECT_EQ(insert.prefix, "insert into T(ID,name,\"Ratio\") values(");
    EXPECT_EQ(insert.suffix, ") RETURNING ID");
    ASSERT_EQ(insert.values.size(), 3u);
    EXPECT_EQ(insert.values[0].kind, InsertValue::Kind::Null);
    EXPECT_EQ(insert.values[1].kind, InsertValue::Kind::Text);
    // The text is what stands between the outer quotes, with the inner quote still doubled;
    // doubledQuotes tells the caller so.
    EXPECT_EQ(insert.values[1].text, "it''s");
    EXPECT_TRUE(insert.values[1].doubledQuotes);
    // Int8 although the value would fit 32 bits: 2147483647 is the largest magnitude typed as
    // Int4. At 64 bits the sign does count, as the table below shows for 9223372036854775808 with
    // and without a minus.
    EXPECT_EQ(insert.values[2].kind, InsertValue::Kind::Int8);
    EXPECT_EQ(insert.values[2].text, "-2147483648");

    struct Literal {
        const char* text;
        InsertValue::Kind kind;
    } literals[] = {
        {"2147483647", InsertValue::Kind::Int4},
        {"+007", InsertValue::Kind::Int4},
        {"2147483648", InsertValue::Kind::Int8},
        {"-9223372036854775808", InsertValue::Kind::Int8},
        {"9223372036854775808", InsertValue::Kind::Numeric},
        {"1.5", InsertValue::Kind::Numeric},
        {"-.5", InsertValue::Kind::Numeric},
        {"5.", InsertValue::Kind::Numeric},
        {"1E+05", InsertValue::Kind::Numeric},
        {" null ", InsertValue::Kind::Null},
    };
    for (const Literal& literal : literals) {
        const std::string text = std::string("insert into t values(") + literal.text + ")";
        ASSERT_TRUE(parsed(text.c_str(), insert)) << text;
        // The same insert is filled on each pass, so a size of 1 also shows that earlier values
        // are replaced, not added to.
        ASSERT_EQ(insert.values.size(), 1u);
        EXPECT_EQ(insert.values[0].kind, literal.kind) << text;
    }

    // Anything else runs as text.
    const char* others[] = {
        "insert into t values(1),(2)",
        "insert into t values(1) on conflict do nothing",
        "insert into t values(1 + 1)",
        "insert into t values(- 1)",
        "insert into t values(E'a')",
        "insert into t values('a'::text)",
        "insert into t values('a'\n'b')",
        "insert into t values(/* c */ 1)",
        "insert into t values(1e)",
        "insert into t values(1x)",
        "insert into s.t values(1)",
        "insert into t select 1",
        "insert into t values(1) returning *",
        "insert into t default values",
        "insert into t values(1,)",
        "insert into t values(0x1F)",
        "update t set x = 1",
        "insert into \"\" values(1)",
    };
    // Each text departs from the accepted shape somewhere: a second row, an expression or cast, a
    // comment, a schema-qualified or empty table name, a malformed number such as 1e, or a tail
    // other than RETURNING with a column.
    for (const char* text : others) EXPECT_FALSE(parsed(text, insert)) << text;
}

}  // namespace
