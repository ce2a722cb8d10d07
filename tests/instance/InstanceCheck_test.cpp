/*
 * Tests checkInstance, which compares an instance file with the model version recorded in that
 * file and lists the differences. The tests change a store through an upgrade or directly with
 * SQL, run the check through checked, and compare its findings with short text lines made by
 * described. An empty list means that the file matches its version. The last test covers runs that
 * end with an error and must leave the list empty.
 */
#include <gtest/gtest.h>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/UpgradeFixture.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using vnl::test::quietly;

namespace {

using InstanceCheckTest = vnl::test::UpgradeFixture;

// "kind table.column expected/found" per difference.
std::vector<std::string> described(const std::list<ISchemaDifference>& differences) {
    std::vector<std::string> lines;
    for (const ISchemaDifference& d : differences) {
        // A difference that concerns a whole table has no column and no types, so it reads like "4
        // Valve_2. /". A leftover column fills just the found side, as in "5 Pump_1.speed
        // /integer(3)".
        lines.push_back(std::to_string(d.kind) + " " + d.tableName + "." + d.columnName + " " + d.expected + "/" +
                        d.found);
    }
    return lines;
}

// Runs the check and returns its findings as text. A nonzero code is recorded as a test failure
// but does not stop the caller, so an empty list proves a match only together with a code of 0.
std::vector<std::string> checked(InstanceDataManager& manager, ResultMsg* result = nullptr) {
    std::list<ISchemaDifference> differences;
    const ResultMsg ran = quietly([&] { return manager.checkInstance(differences); });
    if (result != nullptr) *result = ran;
    EXPECT_EQ(ran.code, 0) << ran.message;
    return described(differences);
}

}  // namespace

TEST_F(InstanceCheckTest, FilesFreshFromCreationOrFromAnUpgradeCheckClean) {
    // Every column kind, blobs both in new tables and added to an existing
    // one. Old is not in version 2: the upgrade keeps it, and the check
    // knows it from version 1.
    const int valve = addTable(v2, "Valve", "Valve_2", 2);
    const int kinds[] = {1, 2, 3, 4, 5, 6, -1};
    for (int kind : kinds) {
        // The inner name uses kind + 1 so that kind -1 gives v0; "v-1" could not stand unquoted as
        // an SQL name.
        addColumn(valve, "V" + std::to_string(kind), "v" + std::to_string(kind + 1), kind, 2);
        addColumn(pumpId, "P" + std::to_string(kind), "p" + std::to_string(kind + 1), kind, 2);
    }
    // The catalogue already describes version 2 here, but the file still records version 1, so the
    // new table and columns must not be reported as missing.
    EXPECT_EQ(checked(*manager), std::vector<std::string>{});

    createInstance("Plant", 2, "made.db");
    InstanceDataManager made(openSession("made.db"), 0);
    EXPECT_EQ(checked(made), std::vector<std::string>{});

    InstanceDataManager upgrader(openSession("plant.db"), 1);
    ASSERT_EQ(quietly([&] { return upgrader.upgradeVersion(2); }).code, 0);
    EXPECT_EQ(checked(upgrader), std::vector<std::string>{});
    // The first manager's cache still follows version 1; the check follows the file.
    ASSERT_EQ(manager->metaDataCache.entityModel.Version, 1);
    EXPECT_EQ(checked(*manager), std::vector<std::string>{});
}

TEST_F(InstanceCheckTest, PartsAnEarlierVersionRetiredAreKeptWithoutComplaint) {
    // Version 2 drops Old and retires Pump's label; the upgrade keeps both.
    std::vector<MNormalColumn> pumpColumns;
    manager->getMNormalColumnListByTableID(pumpId, pumpColumns);
    // Stays 0 when no column has the inner name label; the ASSERT_GT then ends the test before a
    // wrong id reaches the delete.
    int labelId = 0;
    for (const MNormalColumn& c : pumpColumns) {
        if (c.innerName == "label") labelId = c.ID;
    }
    ASSERT_GT(labelId, 0);
    ASSERT_EQ(metaData->delMNormalColumnById(labelId, v2).code, 0);
    // Other_1 belongs to a second model in the same catalogue. The check at the end shows that
    // being known to the catalogue is not enough: the table must come from the file's own model.
    const int other = addModelVersion("Other").ID;
    addColumn(addTable(other, "Other", "Other_1", 1), "Y", "y", 1);

    InstanceDataManager upgrader(openSession("plant.db"), 1);
    ASSERT_EQ(quietly([&] { return upgrader.upgradeVersion(2); }).code, 0);
    EXPECT_EQ(checked(upgrader), std::vector<std::string>{});

    // What another model had is still foreign to this file. (On the server
    // the spelled name is kept in the table's comment.)
    vnl::test::execFile("plant.db", vnl::test::onTestServer()
                                        ? "create table Other_1(ID bigint primary key, y bigint);"
                                          "comment on table Other_1 is 'Other_1';"
                                        : "create table Other_1(ID integer primary key, y integer(3));");
    EXPECT_EQ(checked(upgrader), std::vector<std::string>{"4 Other_1. /"});
}

// The leading digit of an expected line is the kind: 1 a missing table, 2 a missing column, 3
// another declared type, 4 a leftover table, 5 a leftover column, 6 a wrong number of information
// rows. Columns are matched by name, so a rename gives two entries, 2 for the old name and 5 for
// the new one.
TEST_F(InstanceCheckTest, DifferencesAreListedByKind) {
    // The server's form of a change, where it differs, keeps the declared
    // type and the spelled name in the comments, as the library does there.
    struct Case {
        std::string what;
        std::string change;
        std::string serverChange;  // empty: the same
        std::vector<std::string> differences;
    };
    // A missing table gives one entry and its columns are not listed as well. For the information
    // table, "1/2" means one row expected and two found.
    const std::vector<Case> cases = {
        {"a table missing", "drop table Old_1;", "", {"1 Old_1. /"}},
        {"a leftover table",
         "create table Valve_2(ID integer primary key, size real);",
         "create table Valve_2(ID bigint primary key, size double precision);"
         "comment on table Valve_2 is 'Valve_2';",
         {"4 Valve_2. /"}},
        {"a leftover column",
         "alter table Pump_1 add column speed integer(3);",
         "alter table Pump_1 add column speed bigint; comment on column Pump_1.speed is 'integer(3)|speed';",
         {"5 Pump_1.speed /integer(3)"}},
        {"a renamed column",
         "alter table Pump_1 rename column label to title;",
         "alter table Pump_1 rename column label to title; comment on column Pump_1.title is 'varchar(256)|title';",
         {"2 Pump_1.label varchar(256)/", "5 Pump_1.title /varchar(256)"}},
        {"another declared type",
         "drop table Old_1; create table Old_1(ID INTEGER PRIMARY KEY AUTOINCREMENT, x text);",
         "comment on column Old_1.x is 'TEXT|x';",
         {"3 Old_1.x integer(3)/TEXT"}},
        {"the engine's own tables", "create index i on Pump_1(flow); analyze;", "", {}},
        {"a second information row",
         "insert into T_I_EntityModelInstanceInfo(name, version) select name, version from "
         "T_I_EntityModelInstanceInfo;",
         "",
         {"6 T_I_EntityModelInstanceInfo. 1/2"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string change = vnl::test::onTestServer() && !c.serverChange.empty() ? c.serverChange : c.change;
        // Every case changes its own copy (case1.db, case2.db and so on), so no change carries
        // over to the next. The temporary manager lives until the end of the full expression,
        // which covers the call to checked.
        EXPECT_EQ(checked(*copyOfFile("case" + std::to_string(++n) + ".db", 0, change)), c.differences);
    }
}

TEST_F(InstanceCheckTest, RefusedWhenItCannotRun) {
    // The runs below share this list and it is tested once at the end, so an entry added by any
    // refused run would show.
    std::list<ISchemaDifference> differences;
    InstanceDataManager detached(nullptr, 0);
    EXPECT_EQ(detached.checkInstance(differences).code, 1);

    struct Case {
        std::string what;
        std::string change;
        std::string message;
    };
    // A missing row and a missing table give the same message; an unknown version is reported with
    // the model name and number, "Plant 7".
    const std::vector<Case> cases = {
        {"no information row", "delete from T_I_EntityModelInstanceInfo;", "未找到当前EntityModel的信息"},
        {"no information table", "drop table T_I_EntityModelInstanceInfo;", "未找到当前EntityModel的信息"},
        {"a version the catalogue lacks", "update T_I_EntityModelInstanceInfo set version = 7;",
         "目录中没有实例文件记录的版本：Plant 7"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<InstanceDataManager> checker = copyOfFile("case" + std::to_string(++n) + ".db", 0, c.change);
        const ResultMsg result = quietly([&] { return checker->checkInstance(differences); });
        EXPECT_NE(result.code, 0);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_TRUE(differences.empty());
}
