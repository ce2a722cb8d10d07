/*
 * Each test prepares a catalogue in which version 2 of a model differs from version 1, upgrades an
 * instance file recorded at version 1, and compares what was done with what was expected. Results
 * are read from four places: the returned message, the printed SQL, the file itself and the
 * manager's cached metadata. A successful upgrade must move the recorded version and the cache
 * together. A refused or failed one must leave the recorded version at 1, and where the undo can
 * run, the schema as it was. Snapshots such as schema() are therefore taken after the preparation
 * and before the upgrade.
 */
#include <gtest/gtest.h>

#include <map>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/UpgradeFixture.h"

using namespace VarnelSpace;
using vnl::test::columnNames;
using vnl::test::execFile;
using vnl::test::queryFile;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

using VersionUpgradeTest = vnl::test::UpgradeFixture;

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa". An empty part would match at every position, the end included.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(VersionUpgradeTest, NewColumnsOnlyAreAddedInCatalogueOrder) {
    addColumn(pumpId, "Speed", "speed", 3, 2);
    addColumn(pumpId, "Note", "note", 2, 2);
    // The order is asked of the fixture instead of being assumed to be the order of the addColumn
    // calls, and the checks below follow whichever column comes first.
    const std::vector<std::string> order = addedInTwo(pumpId);
    ASSERT_EQ(order.size(), 2u);
    expectPlanWithinDiff(2);
    // Read before the upgrade, because the expected result is this list with the new columns
    // behind it.
    std::vector<std::string> expectedColumns = columnNames("plant.db", "Pump_1");
    std::string printed;
    ResultMsg result = upgrade(2, &printed);
    ASSERT_EQ(result.code, 0) << result.message;

    const std::map<std::string, std::string> statement = {
        {"speed", "alter table Pump_1 add column speed real(256,3);"},
        {"note", "alter table Pump_1 add column note varchar(256);"},
    };
    // A missing second statement would give npos, the largest size_t, and pass the order
    // comparison, so both positions are also checked against npos.
    size_t first = printed.find(statement.at(order[0]));
    size_t second = printed.find(statement.at(order[1]));
    EXPECT_NE(first, std::string::npos) << printed;
    EXPECT_NE(second, std::string::npos) << printed;
    EXPECT_LT(first, second);
    EXPECT_EQ(count(printed, "CREATE TABLE"), 0u);
    EXPECT_EQ(count(printed, "add column"), 2u);

    // ALTER TABLE appends columns at the end of the table, so the new names follow the old ones in
    // the order in which their statements ran.
    expectedColumns.insert(expectedColumns.end(), order.begin(), order.end());
    EXPECT_EQ(columnNames("plant.db", "Pump_1"), expectedColumns);
    EXPECT_EQ(queryFile("plant.db", "select ID, flow, label from Pump_1"), (Rows{{"1", "7", "kept"}}));
    EXPECT_EQ(fileVersion(), "2");
    EXPECT_EQ(manager->instanceInfo.Version, 2);
    EXPECT_EQ(manager->metaDataCache.entityModel.ID, v2);
    // Four are flow, label, speed and note. ID is in the file's table but is not counted among the
    // catalogue's columns, and x of Old_1 has left the cache with its table.
    EXPECT_EQ(manager->metaDataCache.columnList.size(), 4u);
    // Old is not in version 2 and stays in the file untouched.
    EXPECT_EQ(columnNames("plant.db", "Old_1"), (std::vector<std::string>{"ID", "x"}));
    EXPECT_EQ(cachedTables(), (std::vector<std::string>{"Pump_1"}));
}

TEST_F(VersionUpgradeTest, NewTablesAreCreatedWithTheirColumns) {
    int valve = addTable(v2, "Valve", "Valve_2", 2);
    addColumn(valve, "Open", "isOpen", 1, 2);
    addColumn(valve, "Curve", "curve", 4, 2);  // kept as kind 4 here: a column without a type
    addColumn(pumpId, "Speed", "speed", 1, 2);
    // A namesake of Pump added again in version 2 is a new table.
    int pump2 = addTable(v2, "Pump", "Pump_2", 2);
    addColumn(pump2, "Flow", "flow", 1, 2);
    // The text each column must have inside CREATE TABLE: kind 1 gives integer(3), and kind 4
    // gives the bare name.
    const std::map<std::string, std::string> definition = {{"isOpen", "isOpen integer(3)"}, {"curve", "curve"}};
    std::string valveColumns;
    // The statement is compared as exact text, so the definitions are joined in catalogue order
    // with a comma and two spaces. With isOpen first this gives "isOpen integer(3),  curve".
    for (const std::string& name : addedInTwo(valve)) {
        valveColumns += (valveColumns.empty() ? "" : ",  ") + definition.at(name);
    }

    expectPlanWithinDiff(2);
    std::string printed;
    ResultMsg result = upgrade(2, &printed);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_NE(
        printed.find("CREATE TABLE Valve_2( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, " + valveColumns + ");\n"),
        std::string::npos)
        << printed;
    EXPECT_NE(printed.find("CREATE TABLE Pump_2( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, flow integer(3));"),
              std::string::npos);
    // The columns of a new table belong to its CREATE TABLE statement, so only speed, added to the
    // existing Pump_1, needs an add column statement.
    EXPECT_EQ(count(printed, "add column"), 1u);
    EXPECT_NE(printed.find("alter table Pump_1 add column speed integer(3);"), std::string::npos);
    EXPECT_EQ(fileVersion(), "2");
    // The order of the cached tables is compared too. Old_1 is absent because version 2 does not
    // link it.
    EXPECT_EQ(cachedTables(), (std::vector<std::string>{"Valve_2", "Pump_2", "Pump_1"}));
}

TEST_F(VersionUpgradeTest, TargetNotAboveTheFileChangesNothing) {
    const Rows before = schema();
    // The file is at version 1, so the targets cover the equal version, zero and a negative
    // number. All return code 0, which means a caller can tell that nothing was upgraded only from
    // the message.
    for (int target : {1, 0, -3}) {
        ResultMsg result = upgrade(target);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, "目标版本号低于或等于当前版本，不必升级");
    }
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(fileVersion(), "1");
}

TEST_F(VersionUpgradeTest, MetadataErrorsEndBeforeAnythingChanges) {
    // A table and a column are waiting to be added, so an upgrade that began its steps before
    // checking the metadata would show in the schema.
    addTable(v2, "Valve", "Valve_2", 2);
    addColumn(pumpId, "Speed", "speed", 1, 2);
    const Rows before = schema();
    const std::string higher = "元数据出错，出现低版本元数据添加版本却高于高版本的情况！";
    struct Case {
        std::string what;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*spoil)(MMetaDataSet&);
        std::string message;
    };
    const std::vector<Case> cases = {
        {"table added later in the file", [](MMetaDataSet& cache) { cache.tableList.front().addVersion = 5; }, higher},
        {"column added later in the file", [](MMetaDataSet& cache) { cache.columnList.front().addVersion = 5; },
         higher},
        {"column of an unknown table", [](MMetaDataSet& cache) { cache.columnList.front().T_M_EntityTableID = 9999; },
         "元数据出错，出现未找到的表名称！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading the cache removes the damage of the previous case, so each case meets exactly
        // one error.
        ASSERT_EQ(manager->initialMetaDataCache().code, 0);
        // Only the copy in memory is spoilt. The catalogue stays correct, which is why the reload
        // can repair it.
        c.spoil(manager->metaDataCache);
        ResultMsg result = upgrade(2);
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(schema(), before);
        EXPECT_EQ(fileVersion(), "1");
    }

    ASSERT_EQ(manager->initialMetaDataCache().code, 0);
    // The catalogue has no version 9, so here the error comes from loading the target and not from
    // the file's own metadata.
    ResultMsg missing = upgrade(9);
    EXPECT_EQ(missing.code, 1);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(missing.message.rfind("获取目标版本的元数据失败！", 0), 0u) << missing.message;
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(fileVersion(), "1");
}

TEST_F(VersionUpgradeTest, AFailedThirdColumnUndoesEverything) {
    addTable(v2, "Valve", "Valve_2", 2);
    // The names come back in the order in which the upgrade adds them, so order[2] is the one
    // whose statement fails after the other two have succeeded.
    const std::vector<std::string> order = threeColumnsTheThirdFailing();
    ASSERT_EQ(order.size(), 3u);
    const Rows before = schema();

    std::string printed;
    ResultMsg result = upgrade(2, &printed);
    EXPECT_NE(result.code, 0);
    // The message must quote the failing statement, and the next check requires that no undo step
    // failed as well.
    EXPECT_NE(result.message.find("alter table Pump_1 add column " + order[2]), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find("Rollback error"), std::string::npos) << result.message;
    // The table and both added columns were made, then taken away again.
    EXPECT_NE(printed.find("CREATE TABLE Valve_2("), std::string::npos);
    // The printed SQL shows that the table really was created and then dropped. An equal schema
    // alone would also result from an upgrade that never started.
    EXPECT_NE(printed.find("drop table Valve_2;"), std::string::npos);
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(queryFile("plant.db", "select ID, flow, label from Pump_1"), (Rows{{"1", "7", "kept"}}));
    EXPECT_EQ(fileVersion(), "1");
    EXPECT_EQ(manager->instanceInfo.Version, 1);
    // Old_1 is in the list again, so the cache describes version 1 and not the target the upgrade
    // was heading for.
    EXPECT_EQ(cachedTables(), (std::vector<std::string>{"Pump_1", "Old_1"}));
}

TEST_F(VersionUpgradeTest, FailedUndoStepsAreNamedInTheMessage) {
    ASSERT_EQ(threeColumnsTheThirdFailing().size(), 3u);
    // A leftover work table makes every column deletion of the undo fail.
    execFile("plant.db", "create table temptemptemp(x);");

    ResultMsg result = upgrade(2);
    EXPECT_NE(result.code, 0);
    // Two columns were added before the third failed, and the undo of each fails on its own, so
    // the text must appear twice: one failed undo step does not stop the next. The schema is not
    // compared here, since those columns cannot be removed.
    EXPECT_EQ(count(result.message, "\\ Rollback error:"), 2u) << result.message;
    EXPECT_EQ(fileVersion(), "1");
}

TEST_F(VersionUpgradeTest, AFailedVersionRecordUndoesTheSchemaSteps) {
    addTable(v2, "Valve", "Valve_2", 2);
    addColumn(pumpId, "Speed", "speed", 1, 2);
    // The trigger rejects any update of the information row, so the table and column steps succeed
    // and the recording of the version fails after them. PostgreSQL needs a separate function for
    // a trigger, while SQLite takes the body inline.
    execFile("plant.db", vnl::test::onTestServer()
                             ? "create function frozen() returns trigger language plpgsql as "
                               "$$ begin raise exception 'information row is frozen'; end $$;"
                               "create trigger frozen before update on T_I_EntityModelInstanceInfo "
                               "for each row execute function frozen();"
                             : "create trigger frozen before update on T_I_EntityModelInstanceInfo "
                               "begin select raise(abort, 'information row is frozen'); end;");
    // Taken once the trigger exists, so the comparison sees only what the upgrade changed.
    const Rows before = schema();

    ResultMsg result = upgrade(2);
    EXPECT_NE(result.code, 0);
    EXPECT_NE(result.message.find("information row is frozen"), std::string::npos) << result.message;
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(fileVersion(), "1");
    EXPECT_EQ(manager->instanceInfo.Version, 1);
    EXPECT_EQ(cachedTables(), (std::vector<std::string>{"Pump_1", "Old_1"}));
}

TEST_F(VersionUpgradeTest, AnEmptyCacheIsLoadedFirst) {
    addColumn(pumpId, "Speed", "speed", 1, 2);
    // This manager is separate from the fixture's, and nothing calls initialMetaDataCache on it
    // before the upgrade, which therefore has to load the version 1 metadata itself.
    InstanceDataManager fresh(session, 0);
    ResultMsg result = quietly([&] { return fresh.upgradeVersion(2); });
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(fresh.instanceInfo.Version, 2);
    EXPECT_EQ(fileVersion(), "2");
}

TEST_F(VersionUpgradeTest, AModelNamedOutsideAsciiIsUpgraded) {
    // The cache holds the model's name as the catalogue stores it (UTF-8).
    const ChineseInstance made = createChineseInstance("chinese.db");
    ASSERT_NE(made.session, nullptr);
    const int next = addModelVersion("泵站").ID;
    linkTable(made.tableId, next);
    addColumn(made.tableId, "温度", "temperature", 3, 2);

    InstanceDataManager chinese(made.session, 1);
    // Confirms that the cache was filled for this model before the upgrade; otherwise a later
    // failure could come from the loading and not from the name.
    ASSERT_EQ(chinese.metaDataCache.entityModel.ID, made.modelId);
    ResultMsg result = quietly([&] { return chinese.upgradeVersion(2); });
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(columnNames("chinese.db", "Tank_1"), (std::vector<std::string>{"ID", "level", "temperature"}));
    EXPECT_EQ(queryFile("chinese.db", "select version from T_I_EntityModelInstanceInfo"), (Rows{{"2"}}));
    EXPECT_EQ(chinese.metaDataCache.entityModel.ID, next);
}

TEST_F(VersionUpgradeTest, AVersionStepThatLeavesTheOldVersionRecordedIsUndone) {
    addTable(v2, "Valve", "Valve_2", 2);
    addColumn(pumpId, "Speed", "speed", 1, 2);
    // ID is left out, so the copied row in the first case gets an ID of its own and does not
    // collide with the original.
    const std::string infoColumns =
        "name, version, checkCode, type, description, isEncrypted, location, MProjectGUID, M_VNSVersion";
    struct Case {
        std::string what;
        std::string sql;
    };
    // Neither case makes the version step fail with an SQL error. The version read back afterwards
    // is still 1, and that check has to trigger the undo.
    const std::vector<Case> cases = {
        {"a second row, a copy of the first", "insert into T_I_EntityModelInstanceInfo(" + infoColumns + ") select " +
                                                  infoColumns + " from T_I_EntityModelInstanceInfo;"},
        {"the only row at ID 2", "update T_I_EntityModelInstanceInfo set ID = 2;"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on its own file, case1.db and case2.db, so the damage of one does not
        // reach the other.
        const std::string path = "case" + std::to_string(++n) + ".db";
        std::unique_ptr<InstanceDataManager> spoilt = copyOfFile(path, 1, c.sql);
        // The rows are compared as well as the schema, because these cases are about the content
        // of the information row.
        const Rows before = vnl::test::fileContents(path);
        std::list<IUpgradeStep> planned;
        ASSERT_EQ(spoilt->planUpgrade(2, planned).code, 0);

        std::vector<int> reported;
        const ResultMsg result = quietly([&] {
            return spoilt->upgradeVersion(2,
                                          [&](const IUpgradeStep& step, int, int) { reported.push_back(step.kind); });
        });
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.message, "升级后实例文件记录的版本是 1，不是目标版本 2，升级已撤销");
        // Kind 1 is the new table and kind 2 the new column. No call arrives for the version step,
        // as it did not achieve its result.
        EXPECT_EQ(reported, (std::vector<int>{1, 2}));
        EXPECT_EQ(vnl::test::fileContents(path), before);
        EXPECT_EQ(spoilt->instanceInfo.Version, 1);
        // Nothing was left for the next plan to adopt.
        std::list<IUpgradeStep> again;
        ASSERT_EQ(spoilt->planUpgrade(2, again).code, 0);
        // Had Valve_2 been left behind, the new plan would adopt it, so it would be shorter and
        // would not begin with kind 1.
        EXPECT_EQ(again.size(), planned.size());
        EXPECT_EQ(again.front().kind, 1);
    }
}
