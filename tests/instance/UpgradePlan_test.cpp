/*
 * Checks that planning an upgrade and running it agree. Each test adds version 2 content to the
 * catalogue over an instance file at version 1, asks for the plan, and then runs the upgrade on
 * the same manager. When both succeed, the plan's steps are compared as text lines, and their SQL
 * joined together must equal what the upgrade prints. When they fail, both must give the same code
 * and message, the plan must hold no steps and the instance must stay as it was. The exact
 * statement texts are pinned once for the server and once for SQLite.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/UpgradeFixture.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using vnl::test::execFile;
using vnl::test::quietly;

namespace {

using UpgradePlanTest = vnl::test::UpgradeFixture;

// Binary mode keeps newline translation out of the comparison. A missing file and an empty one
// both give an empty string, so equal results alone do not prove that the file exists.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the instance holds, for "touches nothing": the file's bytes, or on
// the server every table with its columns and rows.
vnl::test::Rows contentsOf(const std::string& path) {
    // The file's bytes are wrapped as one row with one cell, so both engines give the same type
    // and callers compare with a plain ==.
    return vnl::test::onTestServer() ? vnl::test::fileContents(path) : vnl::test::Rows{{bytesOf(path)}};
}

// "kind table.column sql" per step.
std::vector<std::string> described(const std::list<IUpgradeStep>& steps) {
    std::vector<std::string> lines;
    for (const IUpgradeStep& s : steps) {
        // The dot is written even when a step has no column, so a table step reads "1 Valve_2.
        // CREATE ..." and a default-made step reads "0 . " with nothing after the last space.
        lines.push_back(std::to_string(s.kind) + " " + s.tableName + "." + s.columnName + " " + s.sql);
    }
    return lines;
}

}  // namespace

// The server's statement texts of the plan and the upgrade, for every column
// kind, a namesake table and added columns in catalogue order: run in the
// postgres.* run only, and on files not even set up (SQLite's texts stay
// those of the trace).
class UpgradePlanOnServer : public vnl::test::UpgradeFixture {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, which is why it stands before the fixture's own
        // SetUp. After a skip here gtest does not run the test body, though TearDown still runs.
        if (!vnl::test::onTestServer()) GTEST_SKIP() << "the server's texts";
        UpgradeFixture::SetUp();
    }
};

TEST_F(UpgradePlanOnServer, StatementTextsOfEachKindOfStep) {
    // Between them the columns show how a kind maps to a server type: 3 gives double precision, 6
    // gives bytea, and 4 and 5 both give text with an empty declared type in the comment. On Pump,
    // kind 1 gives bigint and kind 2 gives text. The expected CREATE TABLE lists the columns in
    // the order of these calls.
    const int valve = addTable(v2, "Valve", "Valve_2", 2);
    addColumn(valve, "Size", "size", 3, 2);
    addColumn(valve, "Curve", "curve", 6, 2);
    addColumn(valve, "Mark", "mark", 4, 2);
    addColumn(valve, "Shape", "shape", 5, 2);
    addColumn(pumpId, "Speed", "speed", 1, 2);
    addColumn(pumpId, "Note", "note", 2, 2);
    // A namesake of Pump added again in version 2 is a new table.
    addColumn(addTable(v2, "Pump", "Pump_2", 2), "Flow", "flow", 1, 2);
    std::list<IUpgradeStep> steps;
    // New tables come first, then the columns added to Pump_1, and the version update last. With
    // that order, an upgrade that stops at an earlier step leaves the file's version at 1.
    ResultMsg result = plan(2, steps);
    ASSERT_EQ(result.code, 0) << result.message;
    // The declared type and the spelled name go into the comments the schema
    // reads find; kinds 4 and 5 have no declared type, as on SQLite.
    EXPECT_EQ(described(steps),
              (std::vector<std::string>{
                  "1 Valve_2. CREATE TABLE Valve_2( ID bigint NOT NULL PRIMARY KEY, size double precision,  curve "
                  "bytea,  mark text,  shape text);CREATE SEQUENCE \"Valve_2_vnl_id\";"
                  "ALTER TABLE Valve_2 ALTER COLUMN ID SET DEFAULT nextval('\"Valve_2_vnl_id\"');CREATE TRIGGER vnl_id "
                  "BEFORE "
                  "INSERT ON Valve_2 FOR EACH ROW "
                  "WHEN (NEW.ID IS NULL OR NEW.ID > coalesce(pg_sequence_last_value('\"Valve_2_vnl_id\"'), 0)) EXECUTE "
                  "FUNCTION vnl_next_id('Valve_2_vnl_id');COMMENT ON TABLE "
                  "Valve_2 IS 'Valve_2';COMMENT ON COLUMN Valve_2.ID IS 'INTEGER|ID';COMMENT ON COLUMN Valve_2.size IS "
                  "'real(256,3)|size';COMMENT ON COLUMN Valve_2.curve IS 'BLOB|curve';COMMENT ON COLUMN Valve_2.mark "
                  "IS '|mark';COMMENT ON COLUMN Valve_2.shape IS '|shape';",
                  "1 Pump_2. CREATE TABLE Pump_2( ID bigint NOT NULL PRIMARY KEY, flow bigint);CREATE SEQUENCE "
                  "\"Pump_2_vnl_id\";ALTER TABLE Pump_2 ALTER COLUMN ID SET DEFAULT nextval('\"Pump_2_vnl_id\"');"
                  "CREATE TRIGGER vnl_id BEFORE INSERT ON Pump_2 FOR EACH ROW "
                  "WHEN (NEW.ID IS NULL OR NEW.ID > coalesce(pg_sequence_last_value('\"Pump_2_vnl_id\"'), 0)) EXECUTE "
                  "FUNCTION "
                  "vnl_next_id('Pump_2_vnl_id');COMMENT ON TABLE Pump_2 IS 'Pump_2';COMMENT ON COLUMN Pump_2.ID IS "
                  "'INTEGER|ID';COMMENT ON COLUMN Pump_2.flow IS 'integer(3)|flow';",
                  "2 Pump_1.speed alter table Pump_1 add column speed bigint;COMMENT ON COLUMN Pump_1.speed IS "
                  "'integer(3)|speed';",
                  "2 Pump_1.note alter table Pump_1 add column note text;COMMENT ON COLUMN Pump_1.note IS "
                  "'varchar(256)|note';",
                  "5 T_I_EntityModelInstanceInfo. UPDATE  T_I_EntityModelInstanceInfo  SET version=2  where ID=1;",
              }));

    // The upgrade runs exactly the plan's statements.
    std::string expected;
    // The upgrade prints a newline after each statement, so one is added here per step.
    for (const IUpgradeStep& step : steps) expected += step.sql + "\n";
    std::string printed;
    result = upgrade(2, &printed);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(printed, expected);
    // Old_1 is gone from the reloaded list because the fixture links just Pump to version 2. The
    // two tables new in version 2 stand before Pump_1.
    EXPECT_EQ(cachedTables(), (std::vector<std::string>{"Valve_2", "Pump_2", "Pump_1"}));
    EXPECT_EQ(fileVersion(), "2");
}

TEST_F(UpgradePlanTest, ThePlanIsWhatTheUpgradeRunsAndTouchesNothing) {
    const int valve = addTable(v2, "Valve", "Valve_2", 2);
    addColumn(valve, "Size", "size", 3, 2);
    addColumn(pumpId, "Speed", "speed", 1, 2);
    const std::string pending = "insert into Pump_1(flow, label) values(8, 'pending');";
    // Queued in the session but not committed, so the checks below can tell whether planning
    // flushes or drops a caller's pending work.
    session->addSqlStr(pending);
    const std::string before = bytesOf("plant.db");
    // This local hides the fixture's cachedTables() for the rest of the test; it is a count, not
    // the list of names.
    const size_t cachedTables = manager->metaDataCache.tableList.size();

    std::list<IUpgradeStep> steps(1);  // appended to, not cleared
    std::string printed;
    ResultMsg result = plan(2, steps, &printed);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(described(steps),
              (std::vector<std::string>{
                  "0 . ",
                  "1 Valve_2. CREATE TABLE Valve_2( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, size real(256,3));",
                  "2 Pump_1.speed alter table Pump_1 add column speed integer(3);",
                  "5 T_I_EntityModelInstanceInfo. UPDATE  T_I_EntityModelInstanceInfo  SET version=2  where ID=1;",
              }));
    EXPECT_EQ(printed, "");
    EXPECT_EQ(bytesOf("plant.db"), before);
    // The queued insert must survive word for word, and the file and the manager's cached version
    // must both still be at version 1.
    EXPECT_EQ(session->pendingSql(), pending);
    EXPECT_EQ(session->state(), 1);
    EXPECT_EQ(manager->instanceInfo.Version, 1);
    EXPECT_EQ(manager->metaDataCache.tableList.size(), cachedTables);
    EXPECT_EQ(manager->metaDataCache.entityModel.Version, 1);

    // With nothing pending, the upgrade prints exactly the plan's statements.
    ASSERT_EQ(commitQuietly(session).code, 0);
    // Removes the default-made step from the front. Its empty SQL would otherwise add a blank line
    // to the expected output. The plan made before the commit still holds, since the committed row
    // changes no table or column.
    steps.pop_front();
    std::string expected;
    for (const IUpgradeStep& step : steps) expected += step.sql + "\n";
    result = upgrade(2, &printed);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(fileVersion(), "2");
}

namespace {

// Renames every catalogue table from prefix + name to newPrefix + name.
void renameCatalogueTables(const std::string& prefix, const std::string& newPrefix) {
    // Calling this again with the two prefixes swapped undoes it: "" and "saved_" turn T_M_Version
    // into saved_T_M_Version, and "saved_" and "" turn it back.
    for (const char* table : {"T_M_EntityModel", "T_M_EntityTable", "T_M_NormalColumn", "T_M_Version",
                              "T_M_R_ModelTable", "T_M_Folder", "T_M_R_FolderTable"}) {
        execFile("VNLConfig.vnl", "alter table " + prefix + table + " rename to " + newPrefix + table + ";");
    }
}

}  // namespace

// The cases share one manager and one file, so each must undo its own change before the next
// begins.
TEST_F(UpgradePlanTest, FailuresAreTheUpgradesOwnAndComeWithoutSteps) {
    addTable(v2, "Valve", "Valve_2", 2);
    addColumn(pumpId, "Speed", "speed", 1, 2);
    // Says that the metadata is wrong because an item of the lower version was added in a version
    // above the higher one.
    const std::string higher = "元数据出错，出现低版本元数据添加版本却高于高版本的情况！";
    struct Case {
        std::string what;
        int target;
        std::function<void()> prepare;
        std::function<void()> restore;
        int code;
        std::string message;     // the whole message, or
        std::string startsWith;  // its start when message is empty
    };
    const auto nothing = [] {};
    // Reloading the cache discards the values a case wrote into it. The ASSERT returns from this
    // lambda alone, so a failed reload marks the test as failed but the loop goes on.
    const auto reload = [&] { ASSERT_EQ(manager->initialMetaDataCache().code, 0); };
    // Target 1 equals the file's version, which gives code 0 with a message and still no steps. An
    // addVersion of 5 exceeds target 2, and table ID 9999 matches no table, so both count as
    // broken metadata with code 1.
    const std::vector<Case> cases = {
        {"target not above the file", 1, nothing, nothing, 0, "目标版本号低于或等于当前版本，不必升级", ""},
        {"target the catalogue lacks", 9, nothing, nothing, 1, "", "获取目标版本的元数据失败！"},
        {"table added later in the file", 2, [&] { manager->metaDataCache.tableList.front().addVersion = 5; }, reload,
         1, higher, ""},
        {"column of an unknown table", 2, [&] { manager->metaDataCache.columnList.front().T_M_EntityTableID = 9999; },
         reload, 1, "元数据出错，出现未找到的表名称！", ""},
        {"a leftover that differs", 2,
         [] {
             // PostgreSQL folds the unquoted Valve_2 to lower case, so the table comment carries
             // the spelling that the refusal message shows. The leftover's column x is not in the
             // catalogue's Valve, which makes the two tables differ.
             execFile("plant.db", vnl::test::onTestServer() ? "create table Valve_2(ID bigint primary key, x text);"
                                                              "comment on table Valve_2 is 'Valve_2';"
                                                            : "create table Valve_2(ID integer primary key, x);");
         },
         [] { execFile("plant.db", "drop table Valve_2;"); }, 1,
         "实例文件中已有表 Valve_2，与升级要建的表不同，升级未做任何改动", ""},
        // The catalogue's tables moved aside (the file stays open, so it is
        // not renamed): the version, table and column reads each fail.
        {"catalogue unreadable", 2, [] { renameCatalogueTables("", "saved_"); },
         [] { renameCatalogueTables("saved_", ""); }, 3, "", "获取目标版本的元数据失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Taken after prepare, so a leftover table the case has just made counts as part of the
        // starting state.
        const vnl::test::Rows before = contentsOf("plant.db");
        std::list<IUpgradeStep> steps;
        std::string printed;
        const ResultMsg planned = plan(c.target, steps, &printed);
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(printed, "");
        const ResultMsg upgraded = upgrade(c.target);
        EXPECT_EQ(planned.code, c.code);
        EXPECT_EQ(upgraded.code, planned.code);
        EXPECT_EQ(upgraded.message, planned.message);
        if (c.message.empty()) {
            // rfind with position 0 can match at the very start or not at all, so 0 means the
            // message begins with the given text; whatever follows it is left open.
            EXPECT_EQ(planned.message.rfind(c.startsWith, 0), 0u) << planned.message;
        } else {
            EXPECT_EQ(planned.message, c.message);
        }
        EXPECT_EQ(contentsOf("plant.db"), before);
        // Comes after the comparison because dropping a leftover changes the file. The checks
        // above are EXPECTs, which do not leave the loop, so this runs even when one of them
        // fails.
        c.restore();
    }

    // A cache that cannot be loaded: the file has no information table.
    VNLSession* plainSession = openSession("plain.db");  // made empty, then given a table
    execFile("plain.db", "create table T(x text);");
    InstanceDataManager plain(plainSession, 0);
    std::list<IUpgradeStep> steps;
    // Both calls need the instance's model information, which this file cannot give. The plan's
    // message is pinned in full, its code just as non-zero, and the upgrade must repeat both.
    const ResultMsg planned = quietly([&] { return plain.planUpgrade(2, steps); });
    const ResultMsg upgraded = quietly([&] { return plain.upgradeVersion(2); });
    EXPECT_NE(planned.code, 0);
    EXPECT_EQ(planned.message, "未找到当前EntityModel的信息");
    EXPECT_EQ(upgraded.code, planned.code);
    EXPECT_EQ(upgraded.message, planned.message);
    EXPECT_TRUE(steps.empty());
}
