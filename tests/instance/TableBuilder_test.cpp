/*
 * Tables are built from a description, and the exact statement text sent to the database is
 * compared, spaces included, along with the result and the schema that comes out. The build helper
 * runs one creation on the fixture's session and returns what was printed, so a test is mostly a
 * description beside its expected string. One fixture covers the SQLite form, a single CREATE
 * TABLE. The other covers the server's batch, which adds a sequence, a trigger and comments, and
 * it skips unless the test server is in use.
 */
#include <gtest/gtest.h>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/InstanceFixture.h"
#include "support/InstanceRecords.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"

using namespace VarnelSpace;
using vnl::test::columnOfKind;
using vnl::test::quietly;

namespace {

class TableBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(service.createSession("built.db", session).code, 0); }
    // Deleting a null session does nothing, so this also holds when the server fixture skips
    // before a session is created.
    void TearDown() override { delete session; }

    // Builds the table and returns the statement that the commit printed.
    std::string build(const MTable& table, const std::list<MNormalColumn>& columns, ResultMsg* result = nullptr) {
        // The manager lives for one call, but the session and its database last for the whole
        // test. Tables pile up, so a name used twice is refused.
        InstanceDataManager manager(session, 0);
        std::string printed;
        ResultMsg made = quietly([&] { return manager.addMTableInstance(table, columns); }, &printed);
        if (result) *result = made;
        // Drops the newline that ends the printed line. The empty check comes first because back()
        // on an empty string is undefined.
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        return printed;
    }

    VNLService service;
    VNLSession* session = nullptr;
};

// The second argument matters when innerName is blank, since the builder then falls back to Name.
MTable table(std::string innerName, std::string name = "") {
    MTable t;
    t.innerName = std::move(innerName);
    t.Name = std::move(name);
    return t;
}

}  // namespace

TEST_F(TableBuilderTest, ExampleStatementCharacterForCharacter) {
    MNormalColumn c = columnOfKind("c", 3);
    ResultMsg result;
    std::string sql =
        build(table("T_X"), {columnOfKind("a", 1), columnOfKind("b", 2), c, columnOfKind("d", 6)}, &result);
    // The spacing is part of the text: columns are joined by a comma and two spaces, and BLOB
    // brings a space on either side, which gives "d  BLOB ".
    EXPECT_EQ(sql,
              "CREATE TABLE T_X( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, a integer(3),  "
              "b varchar(256),  c real(256,3),  d  BLOB );");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(vnl::test::columnNames("built.db", "T_X"), (std::vector<std::string>{"ID", "a", "b", "c", "d"}));
}

TEST_F(TableBuilderTest, KindTable) {
    struct Case {
        int dataType;
        int maxLength;
        int numPresision;
        std::string text;
    };
    // The sizes differ so that the text shows which field was used. Kind 1 with 99 and 7 gives
    // integer(7), so MaxLength is ignored; kind 2 with 40 and 7 gives varchar(40); kind 3 uses
    // both. Kinds 4, 5, -1 and 9 produce the bare name, which SQLite accepts as a column without a
    // type.
    const std::vector<Case> cases = {
        {1, 99, 7, "k integer(7)"},
        {2, 40, 7, "k varchar(40)"},
        {3, 12, 4, "k real(12,4)"},
        {4, 12, 4, "k"},
        {5, 12, 4, "k"},
        {6, 12, 4, "k  BLOB "},
        {-1, 12, 4, "k"},
        {9, 12, 4, "k"},
    };
    int n = 0;
    for (const Case& c : cases) {
        MNormalColumn col = columnOfKind("k", c.dataType);
        col.MaxLength = c.maxLength;
        col.NumPresision = c.numPresision;
        // The cases share one database, so each gets its own table, K0 to K7.
        std::string name = "K" + std::to_string(n++);
        EXPECT_EQ(build(table(name), {col}),
                  "CREATE TABLE " + name + "( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, " + c.text + ");")
            << "DataType " << c.dataType;
    }
}

TEST_F(TableBuilderTest, NamesFallBackAndTrim) {
    // Inner names are trimmed; an empty one falls back to Name, spaces kept.
    EXPECT_EQ(build(table("  T_A  "), {columnOfKind("  a  ", 1), columnOfKind("", 2, "info ")}),
              "CREATE TABLE T_A( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, a integer(3),  info  varchar(256));");
    // An inner name made of spaces counts as empty once trimmed. With no columns, the ID clause is
    // followed directly by a space and the closing bracket.
    EXPECT_EQ(build(table("   ", "T_B"), {}), "CREATE TABLE T_B( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT );");
}

TEST_F(TableBuilderTest, DatabaseRefusalComesBackFromTheCommit) {
    ResultMsg first;
    build(table("T_D"), {columnOfKind("a", 1)}, &first);
    EXPECT_EQ(first.code, 0);
    // The builder does not look for an existing table; the second attempt is sent and the database
    // refuses it.
    ResultMsg again;
    build(table("T_D"), {columnOfKind("a", 1)}, &again);
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.message,
              "table T_D already exists SQL:CREATE TABLE T_D( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
              "a integer(3));");

    // Repeated column names are not caught beforehand either. The refused statement leaves no T_E
    // behind.
    ResultMsg repeated;
    build(table("T_E"), {columnOfKind("a", 1), columnOfKind("a", 2)}, &repeated);
    EXPECT_EQ(repeated.code, 1);
    EXPECT_EQ(repeated.message,
              "duplicate column name: a SQL:CREATE TABLE T_E( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
              "a integer(3),  a varchar(256));");
    EXPECT_TRUE(vnl::test::queryFile("built.db", "select name from sqlite_master where name='T_E'").empty());
}

namespace {

// The server's statements: its column types, then the numbering of ID and
// the declared types kept as comments, all in the one batch.
class TableBuilderServerTest : public TableBuilderTest {
protected:
    void SetUp() override {
        if (!vnl::test::onTestServer()) GTEST_SKIP() << vnl::test::kServerTextsOnly;
        TableBuilderTest::SetUp();
    }
};

// The sequence is created before the default that names it. A row without an ID gets, say, 1 from
// the default; the sequence's last value is then 1 as well, 1 > 1 is false, and the trigger stays
// quiet. An explicit ID of 5 on an unused sequence is compared with 0 and does call the function.
// The sequence name is quoted to keep its capitals, which PostgreSQL would otherwise fold.
constexpr const char* kServerExample =
    "CREATE TABLE T_X( ID bigint NOT NULL PRIMARY KEY, a bigint,  b text,  c double precision,  d bytea);"
    "CREATE SEQUENCE \"T_X_vnl_id\";"
    "ALTER TABLE T_X ALTER COLUMN ID SET DEFAULT nextval('\"T_X_vnl_id\"');"
    "CREATE TRIGGER vnl_id BEFORE INSERT ON T_X FOR EACH ROW "
    "WHEN (NEW.ID IS NULL OR NEW.ID > coalesce(pg_sequence_last_value('\"T_X_vnl_id\"'), 0)) EXECUTE FUNCTION "
    "vnl_next_id('T_X_vnl_id');"
    "COMMENT ON TABLE T_X IS 'T_X';COMMENT ON COLUMN T_X.ID IS 'INTEGER|ID';"
    "COMMENT ON COLUMN T_X.a IS 'integer(3)|a';COMMENT ON COLUMN T_X.b IS 'varchar(256)|b';"
    "COMMENT ON COLUMN T_X.c IS 'real(256,3)|c';COMMENT ON COLUMN T_X.d IS 'BLOB|d';";

}  // namespace

TEST_F(TableBuilderServerTest, ExampleStatementCharacterForCharacter) {
    ResultMsg result;
    EXPECT_EQ(build(table("T_X"),
                    {columnOfKind("a", 1), columnOfKind("b", 2), columnOfKind("c", 3), columnOfKind("d", 6)}, &result),
              kServerExample);
    EXPECT_EQ(result.code, 0) << result.message;
    // Read back in the declared types, although the table itself holds bigint, text, double
    // precision and bytea.
    EXPECT_EQ(vnl::test::declaredColumns("built.db", "T_X"), (vnl::test::Rows{{"ID", "INTEGER", "1"},
                                                                              {"a", "integer(3)", "0"},
                                                                              {"b", "varchar(256)", "0"},
                                                                              {"c", "real(256,3)", "0"},
                                                                              {"d", "BLOB", "0"}}));
}

TEST_F(TableBuilderServerTest, KindsAndNames) {
    // Each batch opens with the table and ends with its last column's comment.
    struct Case {
        MTable table;
        std::list<MNormalColumn> columns;
        std::string create;
        std::string lastNote;
    };
    // One column k with length 40 and precision 4, so that the sizes are recognisable in the
    // notes.
    auto sized = [](int dataType) {
        MNormalColumn col = columnOfKind("k", dataType);
        col.MaxLength = 40;
        col.NumPresision = 4;
        return col;
    };
    // Kinds 4, 5 and 9 become text with nothing before the bar in the note, whereas adding kind 4
    // or 5 to an existing table gives bytea and a BLOB note. The name "info " keeps its space in
    // the create text but not in its note.
    const std::vector<Case> cases = {
        {table("K1"), {sized(1)}, "k bigint", "K1.k IS 'integer(4)|k'"},
        {table("K2"), {sized(2)}, "k text", "K2.k IS 'varchar(40)|k'"},
        {table("K3"), {sized(3)}, "k double precision", "K3.k IS 'real(40,4)|k'"},
        {table("K4"), {sized(4)}, "k text", "K4.k IS '|k'"},
        {table("K5"), {sized(5)}, "k text", "K5.k IS '|k'"},
        {table("K6"), {sized(6)}, "k bytea", "K6.k IS 'BLOB|k'"},
        {table("K9"), {sized(9)}, "k text", "K9.k IS '|k'"},
        {table("  T_A  "),
         {columnOfKind("  a  ", 1), columnOfKind("", 2, "info ")},
         "a bigint,  info  text",
         "T_A.info IS 'varchar(256)|info'"},
        {table("   ", "T_B"), {}, "", "T_B.ID IS 'INTEGER|ID'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        ResultMsg result;
        const std::string printed = build(c.table, c.columns, &result);
        EXPECT_EQ(result.code, 0) << result.message;
        // Cuts the batch after its first semicolon, which ends the CREATE TABLE.
        const std::string first = printed.substr(0, printed.find(';') + 1);
        // The note starts with the table's final name, so "K1.k IS ..." yields K1, and the trimmed
        // and fallback names are checked as well.
        const std::string tableName = c.lastNote.substr(0, c.lastNote.find('.'));
        EXPECT_EQ(first, "CREATE TABLE " + tableName + "( ID bigint NOT NULL PRIMARY KEY" +
                             (c.create.empty() ? " " : ", " + c.create) + ");");
        const std::string note = "COMMENT ON COLUMN " + c.lastNote + ";";
        // Without the min, output shorter than the note would wrap the unsigned subtraction and
        // make substr throw. With it, the case fails as an ordinary mismatch.
        EXPECT_EQ(printed.substr(printed.size() - std::min(note.size(), printed.size())), note);
    }
}

TEST_F(TableBuilderServerTest, DatabaseRefusalComesBackFromTheCommit) {
    ResultMsg first;
    build(table("T_D"), {columnOfKind("a", 1)}, &first);
    EXPECT_EQ(first.code, 0) << first.message;
    struct Case {
        std::string table;
        std::list<MNormalColumn> columns;
        std::string error;
    };
    // The error says t_d because the unquoted T_D is folded to lower case.
    const std::vector<Case> cases = {
        {"T_D", {columnOfKind("a", 1)}, "ERROR:  relation \"t_d\" already exists"},
        {"T_E", {columnOfKind("a", 1), columnOfKind("a", 2)}, "ERROR:  column \"a\" specified more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ResultMsg refused;
        const std::string printed = build(table(c.table), c.columns, &refused);
        EXPECT_EQ(refused.code, 1);
        // The message carries the whole printed batch, not just the statement that failed.
        EXPECT_EQ(refused.message, c.error + " SQL:" + printed);
    }
    // T_D from the first build is still there, and the refused T_E batch left no table.
    EXPECT_EQ(vnl::test::tableNames("built.db"), (std::vector<std::string>{"T_D"}));
}
