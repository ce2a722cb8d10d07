/*
 * Schema changes go through the manager to a real database, and the tests compare three things:
 * the returned code and message, the statement text printed on the way, and the schema or rows
 * read back afterwards by separate queries. Before a test body runs, the fixture creates T_X, so
 * tests start from ID, a, b, c, d and build on that shape. Several tests run a table of cases in
 * order against that one database, so a later case sees what earlier ones did. A second fixture
 * reuses the setup for the server's statement texts and skips unless the test server is in use.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/InstanceFixture.h"
#include "support/InstanceRecords.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using vnl::test::columnNames;
using vnl::test::columnOfKind;
using vnl::test::execFile;
using vnl::test::queryFile;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

// Gives a test a new T_X with kinds 1, 2, 3 and 6, which are declared as integer(3), varchar(256),
// real(256,3) and BLOB. ID is not in the column list; the create statement adds it.
class SchemaChangesTest : public vnl::test::InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        // A fatal failure inside a helper returns from that helper alone. The wrapper makes SetUp
        // stop as well, before the manager is used below.
        ASSERT_NO_FATAL_FAILURE(useFile("inst.db", 0));
        MTable table;
        table.innerName = "T_X";
        const std::list<MNormalColumn> columns = {columnOfKind("a", 1), columnOfKind("b", 2), columnOfKind("c", 3),
                                                  columnOfKind("d", 6)};
        ASSERT_EQ(quietly([&] { return manager->addMTableInstance(table, columns); }).code, 0);
    }

    // Rows of name, declared type and key flag; the flag is "1" for ID and "0" for the ordinary
    // columns.
    Rows schemaOf(const std::string& table) { return vnl::test::declaredColumns("inst.db", table); }
};

}  // namespace

TEST_F(SchemaChangesTest, ColumnInfoListsEveryColumnButId) {
    // The list starts with one default element to show that getColumnInfo appends instead of
    // clearing: 1 + 4 gives the 5 expected below.
    std::list<MNormalColumn> columns(1);
    EXPECT_EQ(manager->getColumnInfo("T_X", columns).code, 0);
    ASSERT_EQ(columns.size(), 5u);
    columns.pop_front();
    std::vector<std::tuple<int, std::string, int>> seen;
    for (const MNormalColumn& c : columns) seen.emplace_back(c.ID, c.innerName, c.DataType);
    // The numbers start at 1 because ID, which is left out, takes the first place. Kinds 1 to 3
    // survive the round trip, but d was created as kind 6 and reads back as -1, so a kind read
    // here cannot simply be used to create the column again.
    EXPECT_EQ(seen,
              (std::vector<std::tuple<int, std::string, int>>{{1, "a", 1}, {2, "b", 2}, {3, "c", 3}, {4, "d", -1}}));
    EXPECT_TRUE(columns.front().Name.empty());
    // Column a is declared as integer(3), so this 256 is not read from its declared type.
    EXPECT_EQ(columns.front().MaxLength, 256);

    // An unknown table is no error: the code is 0 and the list keeps its four elements. A caller
    // has to look at the list to notice.
    EXPECT_EQ(manager->getColumnInfo("T_None", columns).code, 0);
    EXPECT_EQ(columns.size(), 4u);
}

TEST_F(SchemaChangesTest, StatementsAndTheirEffects) {
    MNormalColumn text = columnOfKind("e", 2);
    text.MaxLength = 40;
    struct Case {
        std::string what;
        std::function<ResultMsg()> change;
        std::string statement;
    };
    // The order matters. Renaming the table comes last because the other cases address T_X, and
    // the schema check after the loop expects the sum of all five changes. Kinds 4 and 5 are added
    // as blob here, while a create statement leaves the same kinds without a type.
    const std::vector<Case> cases = {
        {"add text", [&] { return manager->addNormalColumnInstance("T_X", text); },
         "alter table T_X add column e varchar(40);"},
        {"add kind 4", [&] { return manager->addNormalColumnInstance("T_X", columnOfKind("f", 4)); },
         "alter table T_X add column f blob ;"},
        {"add kind 5", [&] { return manager->addNormalColumnInstance("T_X", columnOfKind("g", 5)); },
         "alter table T_X add column g blob ;"},
        {"rename column", [&] { return manager->renameNormalColumnInstance("T_X", "a", "a2"); },
         "alter table T_X rename column a to a2;"},
        {"rename table", [&] { return manager->renameTableInstance("T_X", "T_Y"); }, "alter table T_X rename to T_Y;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string printed;
        ResultMsg result = quietly(c.change, &printed);
        EXPECT_EQ(result.code, 0) << result.message;
        // The whole output is compared, so an extra statement, or a lost space as in "blob ;",
        // fails the case.
        EXPECT_EQ(printed, c.statement + "\n");
    }
    // The renamed column keeps its place and its type. Column e shows its own length of 40 beside
    // the 256 of b, and the columns added as blob read back as BLOB.
    EXPECT_EQ(schemaOf("T_Y"), (Rows{{"ID", "INTEGER", "1"},
                                     {"a2", "integer(3)", "0"},
                                     {"b", "varchar(256)", "0"},
                                     {"c", "real(256,3)", "0"},
                                     {"d", "BLOB", "0"},
                                     {"e", "varchar(40)", "0"},
                                     {"f", "BLOB", "0"},
                                     {"g", "BLOB", "0"}}));

    std::string printed;
    EXPECT_EQ(quietly([&] { return manager->delTableInstance("T_Y"); }, &printed).code, 0);
    EXPECT_EQ(printed, "drop table T_Y;\n");
    // A printed drop does not prove that the table went away, so the catalogue is asked too.
    EXPECT_TRUE(queryFile("inst.db", "select name from sqlite_master where name = 'T_Y'").empty());
}

// These requests are turned down by the database when the statement runs, and the manager hands
// that error back as its result.
TEST_F(SchemaChangesTest, RefusalsComeBackFromTheCommit) {
    const std::vector<std::pair<std::string, std::function<ResultMsg()>>> cases = {
        {"empty inner name", [&] { return manager->addNormalColumnInstance("T_X", columnOfKind("", 1)); }},
        {"existing column", [&] { return manager->addNormalColumnInstance("T_X", columnOfKind("a", 1)); }},
        {"rename missing column", [&] { return manager->renameNormalColumnInstance("T_X", "zz", "y"); }},
        {"rename missing table", [&] { return manager->renameTableInstance("T_None", "T_Y"); }},
        {"drop missing table", [&] { return manager->delTableInstance("T_None"); }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        ResultMsg result = quietly(change);
        EXPECT_NE(result.code, 0);
        // The message is the database's error, then " SQL:", then the statement. Looking for the
        // separator shows that a statement was really sent, without tying the test to one
        // database's wording.
        EXPECT_NE(result.message.find(" SQL:"), std::string::npos) << result.message;
    }
    // None of the five refusals may leave a trace in T_X.
    EXPECT_EQ(columnNames("inst.db", "T_X"), (std::vector<std::string>{"ID", "a", "b", "c", "d"}));
}

TEST_F(SchemaChangesTest, DeletingAColumnKeepsIdsNumberingTypesAndRows) {
    // Leaves a single row with ID 2, below a highest used ID of 3. A copy that renumbered rows
    // would turn it into 1, and a counter rebuilt from the remaining rows would hand out 3 next
    // instead of 4.
    execFile("inst.db",
             "insert into T_X(a, b, c) values(1, 'one', 1.5);"
             "insert into T_X(a, b, c) values(2, 'two', 2.5);"
             "insert into T_X(a, b, c) values(3, 'three', 3.5);"
             "delete from T_X where ID in (1, 3);");
    // Column b sits between the others, so a copy that matched values by position would put the
    // wrong value into c.
    ResultMsg result = quietly([&] { return manager->delNormalColumnInstance("T_X", "b"); });
    ASSERT_EQ(result.code, 0) << result.message;

    EXPECT_EQ(schemaOf("T_X"),
              (Rows{{"ID", "INTEGER", "1"}, {"a", "integer(3)", "0"}, {"c", "real(256,3)", "0"}, {"d", "BLOB", "0"}}));
    EXPECT_EQ(queryFile("inst.db", "select ID, a, c from T_X"), (Rows{{"2", "2", "2.5"}}));
    if (!vnl::test::onTestServer()) {
        // SQLite copies the table through a work table and keeps its counter.
        EXPECT_TRUE(queryFile("inst.db", "select name from sqlite_master where name = 'temptemptemp'").empty());
        // The counter stays at 3 although the highest ID left is 2.
        EXPECT_EQ(queryFile("inst.db", "select seq from sqlite_sequence where name = 'T_X'"), (Rows{{"3"}}));
    }

    // The next row continues after the highest id ever used, not after the highest left.
    execFile("inst.db", "insert into T_X(a) values(4);");
    EXPECT_EQ(queryFile("inst.db", "select max(ID) from T_X"), (Rows{{"4"}}));
}

TEST_F(SchemaChangesTest, AFailedColumnDeletionChangesNothing) {
    execFile("inst.db", "insert into T_X(a, b) values(1, 'one');");
    // Taken once before the loop; every case must leave exactly this schema and the one row.
    const Rows schema = schemaOf("T_X");

    struct Case {
        std::string what;
        std::string prepare;
        std::string column;
    };
    // The ways a deletion can fail: the work table's name is taken, the column does not exist, the
    // column is ID, or the table does not exist.
    const std::vector<Case> cases = {
        {"work table in the way", "create table temptemptemp(x);", "b"},
        {"missing column", "", "zz"},
        {"id column", "", "ID"},
        {"missing table", "", "b"},
    };
    for (const Case& c : cases) {
        // The server drops a column in place: no work table can be in its way.
        if (!c.prepare.empty() && vnl::test::onTestServer()) continue;
        SCOPED_TRACE(c.what);
        if (!c.prepare.empty()) execFile("inst.db", c.prepare);
        // The label decides the target here. If "missing table" were reworded in the list alone,
        // the case would go to T_X, where b exists and can be deleted.
        std::string table = c.what == "missing table" ? "T_None" : "T_X";
        ResultMsg result = quietly([&] { return manager->delNormalColumnInstance(table, c.column); });
        EXPECT_NE(result.code, 0);
        EXPECT_FALSE(result.message.empty());
        // T_X is checked even when the request named T_None.
        EXPECT_EQ(schemaOf("T_X"), schema);
        EXPECT_EQ(queryFile("inst.db", "select ID, a, b from T_X"), (Rows{{"1", "1", "one"}}));
        // Without this the leftover work table would make the later cases fail for the wrong
        // reason.
        if (!c.prepare.empty()) execFile("inst.db", "drop table temptemptemp;");
    }
}

TEST_F(SchemaChangesTest, LengthChangeTouchesNothingAndTheCacheStaysAsLoaded) {
    const Rows schema = schemaOf("T_X");
    std::string printed;
    // Reports success with an empty message and prints no statement, so b is still varchar(256)
    // afterwards and not varchar(9).
    ResultMsg result = quietly([&] { return manager->alterStringNormalColumnLength("T_X", "b", 9); }, &printed);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(schemaOf("T_X"), schema);

    // The cache entry is put in by hand, so a change to it could come only from the two calls that
    // follow.
    MTable cached;
    cached.ID = 1;
    cached.innerName = "T_X";
    manager->metaDataCache.tableList.push_back(cached);
    quietly([&] { return manager->addNormalColumnInstance("T_X", columnOfKind("e", 1)); });
    quietly([&] { return manager->renameTableInstance("T_X", "T_Z"); });
    // Schema changes do not update the cache: after the rename to T_Z the entry still says T_X,
    // and the new column e is not listed. Code that reads the cache after such a change sees the
    // old names.
    EXPECT_EQ(manager->metaDataCache.tableList.back().innerName, "T_X");
    EXPECT_TRUE(manager->metaDataCache.columnList.empty());
}

// A table's numbering has to move with it when it is renamed. If the counter stayed with the old
// name, the new T_X could continue from 2, or T_Y could start again and collide with its own rows.
TEST_F(SchemaChangesTest, ATableMadeUnderARenamedTablesOldNameNumbersItsOwnRows) {
    execFile("inst.db", "insert into T_X(a) values(1);insert into T_X(a) values(2);");
    ASSERT_EQ(quietly([&] { return manager->renameTableInstance("T_X", "T_Y"); }).code, 0);
    MTable again;
    again.innerName = "T_X";
    ResultMsg made = quietly([&] { return manager->addMTableInstance(again, {columnOfKind("a", 1)}); });
    ASSERT_EQ(made.code, 0) << made.message;
    // The rows are handed over here and written by the commit below, one to each table.
    manager->addITableData(vnl::test::makeRow("T_X", {{"a", 1, "7"}}), 0);
    manager->addITableData(vnl::test::makeRow("T_Y", {{"a", 1, "8"}}), 0);
    ResultMsg written = commitQuietly(session);
    ASSERT_EQ(written.code, 0) << written.message;
    // The new T_X starts at 1, while T_Y goes on from 2 to 3.
    EXPECT_EQ(queryFile("inst.db", "select ID, a from T_X"), (Rows{{"1", "7"}}));
    EXPECT_EQ(queryFile("inst.db", "select ID, a from T_Y order by ID"), (Rows{{"1", "1"}, {"2", "2"}, {"3", "8"}}));
}

// With a null session the calls return early with code 0, so the code alone looks like success and
// the message is the one sign that nothing was done.
TEST_F(SchemaChangesTest, WithoutASessionNothingIsDereferenced) {
    InstanceDataManager detached(nullptr, 0);
    std::list<MNormalColumn> columns;
    const std::vector<ResultMsg> results = {
        detached.renameTableInstance("T_X", "T_Y"),
        detached.addNormalColumnInstance("T_X", columnOfKind("e", 1)),
        detached.renameNormalColumnInstance("T_X", "a", "b"),
        detached.delTableInstance("T_X"),
        detached.delNormalColumnInstance("T_X", "a"),
        detached.alterStringNormalColumnLength("T_X", "a", 1),
        detached.getColumnInfo("T_X", columns),
        detached.upgradeVersion(2),
    };
    for (const ResultMsg& result : results) {
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, "_pSession = NULL !");
    }
    // getColumnInfo leaves the caller's list as it was.
    EXPECT_TRUE(columns.empty());
}

namespace {

// The server's forms of the schema changes: its column types with the
// declared type kept as a comment in the same batch.
class SchemaChangesServerTest : public SchemaChangesTest {
protected:
    // The check comes before the parent's SetUp, so a skipped test opens no database. Deriving
    // reuses T_X but does not run the parent's tests again, as a TEST_F belongs to the fixture it
    // names.
    void SetUp() override {
        if (!vnl::test::onTestServer()) GTEST_SKIP() << vnl::test::kServerTextsOnly;
        SchemaChangesTest::SetUp();
    }
};

}  // namespace

TEST_F(SchemaChangesServerTest, StatementsAndTheirEffects) {
    MNormalColumn text = columnOfKind("e", 2);
    text.MaxLength = 40;
    struct Case {
        std::string what;
        std::function<ResultMsg()> change;
        std::string statement;
    };
    // The notes have the form 'declared type|name'. They are needed because text and bytea do not
    // say varchar(40) or BLOB, and because PostgreSQL folds the unquoted Alpha to alpha. Renaming
    // a table also renames its sequence and rebuilds the trigger, whose condition and argument
    // contain the sequence's name. The last case addresses T_Y, so it must follow the rename.
    const std::vector<Case> cases = {
        {"add text", [&] { return manager->addNormalColumnInstance("T_X", text); },
         "alter table T_X add column e text;COMMENT ON COLUMN T_X.e IS 'varchar(40)|e';"},
        {"add kind 4", [&] { return manager->addNormalColumnInstance("T_X", columnOfKind("f", 4)); },
         "alter table T_X add column f bytea;COMMENT ON COLUMN T_X.f IS 'BLOB|f';"},
        {"add kind 5", [&] { return manager->addNormalColumnInstance("T_X", columnOfKind("g", 5)); },
         "alter table T_X add column g bytea;COMMENT ON COLUMN T_X.g IS 'BLOB|g';"},
        // The new spellings are kept in notes, the column's with its declared type.
        {"rename column", [&] { return manager->renameNormalColumnInstance("T_X", "a", "Alpha"); },
         "alter table T_X rename column a to Alpha;COMMENT ON COLUMN T_X.Alpha IS 'integer(3)|Alpha';"},
        {"rename table", [&] { return manager->renameTableInstance("T_X", "T_Y"); },
         "alter table T_X rename to T_Y;DO $vnl$BEGIN IF EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = "
         "to_regclass('T_Y') AND tgname = 'vnl_id') THEN ALTER SEQUENCE \"T_X_vnl_id\" RENAME TO \"T_Y_vnl_id\"; "
         "DROP TRIGGER vnl_id ON T_Y; CREATE TRIGGER vnl_id BEFORE INSERT ON T_Y FOR EACH ROW "
         "WHEN (NEW.ID IS NULL OR NEW.ID > coalesce(pg_sequence_last_value('\"T_Y_vnl_id\"'), 0)) EXECUTE FUNCTION "
         "vnl_next_id('T_Y_vnl_id'); "
         "END IF; END$vnl$;COMMENT ON TABLE T_Y IS 'T_Y';"},
        {"delete column", [&] { return manager->delNormalColumnInstance("T_Y", "c"); },
         "alter table T_Y drop column c;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string printed;
        ResultMsg result = quietly(c.change, &printed);
        EXPECT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(printed, c.statement + "\n");
    }
    // The types come back as declared, integer(3) and not bigint, and Alpha keeps its capital.
    // Column c is gone.
    EXPECT_EQ(schemaOf("T_Y"), (Rows{{"ID", "INTEGER", "1"},
                                     {"Alpha", "integer(3)", "0"},
                                     {"b", "varchar(256)", "0"},
                                     {"d", "BLOB", "0"},
                                     {"e", "varchar(40)", "0"},
                                     {"f", "BLOB", "0"},
                                     {"g", "BLOB", "0"}}));

    // Neither the old name nor a work table remains.
    EXPECT_EQ(vnl::test::tableNames("inst.db"), (std::vector<std::string>{"T_Y"}));

    std::string printed;
    EXPECT_EQ(quietly([&] { return manager->delTableInstance("T_Y"); }, &printed).code, 0);
    EXPECT_EQ(printed, "drop table T_Y;\n");
    EXPECT_TRUE(vnl::test::tableNames("inst.db").empty());
}

TEST_F(SchemaChangesServerTest, ATableTheLibraryDidNotMakeIsRenamedWithNothingToMove) {
    // Made by hand, so it has no vnl_id trigger and no sequence. The IF EXISTS in the rename batch
    // is then false, and the sequence and trigger steps are passed over.
    execFile("inst.db", "create table H(ID bigint primary key, a bigint);");
    ResultMsg renamed = quietly([&] { return manager->renameTableInstance("H", "H2"); });
    ASSERT_EQ(renamed.code, 0) << renamed.message;
    // The ID is given explicitly because H has no default to supply one.
    execFile("inst.db", "insert into H2(ID, a) values(5, 1);");
    EXPECT_EQ(queryFile("inst.db", "select ID, a from H2"), (Rows{{"5", "1"}}));
}
