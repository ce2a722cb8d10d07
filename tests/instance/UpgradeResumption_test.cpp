#include <gtest/gtest.h>

#include <algorithm>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/UpgradeFixture.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using vnl::test::columnNames;
using vnl::test::fileContents;
using vnl::test::queryFile;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

// Version 2 adds Valve (size, and curve of a blob kind) and the Pump
// columns speed and shape (a blob kind). A resumed upgrade must leave a
// file exactly as one upgraded in one go: reference.db is that file.
class UpgradeResumptionTest : public vnl::test::UpgradeFixture {
protected:
    void SetUp() override {
        UpgradeFixture::SetUp();
        valve = addTable(v2, "Valve", "Valve_2", 2);
        addColumn(valve, "Size", "size", 3, 2);
        addColumn(valve, "Curve", "curve", 4, 2);
        addColumn(pumpId, "Speed", "speed", 1, 2);
        addColumn(pumpId, "Shape", "shape", 5, 2);
    }

    // The version-1 file upgraded in one go; the statements of its plan.
    Rows reference(std::vector<std::string>& statements) {
        std::unique_ptr<InstanceDataManager> made = copyOfFile("reference.db", 1);
        std::list<IUpgradeStep> steps;
        EXPECT_EQ(made->planUpgrade(2, steps).code, 0);
        for (const IUpgradeStep& step : steps) statements.push_back(step.sql);
        ResultMsg upgraded = quietly([&] { return made->upgradeVersion(2); });
        EXPECT_EQ(upgraded.code, 0) << upgraded.message;
        return fileContents("reference.db");
    }

    static std::vector<int> kinds(const std::list<IUpgradeStep>& steps) {
        std::vector<int> found;
        for (const IUpgradeStep& step : steps) found.push_back(step.kind);
        return found;
    }

    int valve = 0;
};

}  // namespace

TEST_F(UpgradeResumptionTest, LeftoversThatMatchAreAdoptedAndOthersRefused) {
    std::vector<std::string> statements;  // Valve_2, speed, shape, version
    const Rows upgraded = reference(statements);
    ASSERT_EQ(statements.size(), 4u);
    // A statement of the plan with one piece changed: on the server the
    // declared type, the key and the spelled name are where its schema read
    // finds them (the column comments and the key constraint).
    const auto changed = [](std::string sql, const std::string& piece, const std::string& by) {
        const std::size_t at = sql.find(piece);
        EXPECT_NE(at, std::string::npos) << piece << " in " << sql;
        return at == std::string::npos ? sql : sql.replace(at, piece.size(), by);
    };
    const bool server = vnl::test::onTestServer();
    struct Case {
        std::string what;
        std::string leftover;
        std::vector<int> kinds;  // of the plan when it is adopted, or
        std::string refusal;     // the message when it is refused
    };
    const std::vector<Case> cases = {
        {"the new table", statements[0], {3, 2, 2, 5}, ""},
        {"a new column", statements[1], {1, 4, 2, 5}, ""},
        {"every schema step", statements[0] + statements[1] + statements[2], {3, 4, 4, 5}, ""},
        {"the new table with another column type",
         server ? changed(statements[0], "'real(256,3)|size'", "'real|size'")
                : "CREATE TABLE Valve_2( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, size real,  curve);",
         {},
         "实例文件中已有表 Valve_2，与升级要建的表不同，升级未做任何改动"},
        {"the new table without its key",
         server ? changed(statements[0], "ID bigint NOT NULL PRIMARY KEY", "ID bigint")
                : "CREATE TABLE Valve_2( ID integer, size real(256,3),  curve);",
         {},
         "实例文件中已有表 Valve_2，与升级要建的表不同，升级未做任何改动"},
        {"the new table under another letter case",
         server ? changed(statements[0], "IS 'Valve_2'", "IS 'valve_2'")
                : "CREATE TABLE valve_2( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, size real(256,3),  curve);",
         {},
         "实例文件中已有表 valve_2，与升级要建的表不同，升级未做任何改动"},
        {"a new column with another type",
         server ? changed(statements[1], "'integer(3)|speed'", "'INTEGER|speed'")
                : "alter table Pump_1 add column speed integer;",
         {},
         "实例文件的表 Pump_1 中已有列 speed（声明类型 INTEGER），与升级要加的列（integer(3)）不同，升级未做任何改动"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "case" + std::to_string(++n) + ".db";
        std::unique_ptr<InstanceDataManager> resumed = copyOfFile(path, 1, c.leftover);
        const Rows before = fileContents(path);

        std::list<IUpgradeStep> steps;
        const ResultMsg planned = resumed->planUpgrade(2, steps);
        const ResultMsg result = quietly([&] { return resumed->upgradeVersion(2); });
        if (c.refusal.empty()) {
            EXPECT_EQ(kinds(steps), c.kinds);
            for (const IUpgradeStep& step : steps) {
                EXPECT_EQ(step.sql.empty(), step.kind == 3 || step.kind == 4) << step.kind;
            }
            EXPECT_EQ(result.code, 0) << result.message;
            EXPECT_EQ(fileContents(path), upgraded);
        } else {
            EXPECT_TRUE(steps.empty());
            EXPECT_EQ(planned.code, 1);
            EXPECT_EQ(planned.message, c.refusal);
            EXPECT_EQ(result.code, 1);
            EXPECT_EQ(result.message, c.refusal);
            EXPECT_EQ(fileContents(path), before);
        }
    }
}

TEST_F(UpgradeResumptionTest, EveryPrefixOfTheUpgradesStatementsResumes) {
    std::vector<std::string> statements;
    const Rows upgraded = reference(statements);
    for (size_t k = 0; k <= statements.size(); ++k) {
        SCOPED_TRACE("first " + std::to_string(k) + " statements applied");
        const std::string path = "prefix" + std::to_string(k) + ".db";
        std::string applied;
        for (size_t i = 0; i < k; ++i) applied += statements[i];
        std::unique_ptr<InstanceDataManager> resumed = copyOfFile(path, 1, applied);
        const ResultMsg result = quietly([&] { return resumed->upgradeVersion(2); });
        EXPECT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(fileContents(path), upgraded);
        EXPECT_EQ(resumed->instanceInfo.Version, 2);
    }
}

TEST_F(UpgradeResumptionTest, TheUndoDropsOnlyWhatThisCallMade) {
    std::vector<std::string> statements;
    reference(statements);
    addTable(v2, "Gate", "Gate_2", 2);
    addColumn(pumpId, "Extra", "extra)", 1, 2);  // no SQL name: adding it fails
    // Valve_2 and speed are there already.
    std::unique_ptr<InstanceDataManager> resumed = copyOfFile("undo.db", 1, statements[0] + statements[1]);
    std::list<IUpgradeStep> steps;
    ASSERT_EQ(resumed->planUpgrade(2, steps).code, 0);
    ASSERT_EQ(kinds(steps), (std::vector<int>{3, 1, 4, 2, 2, 5}));
    ASSERT_EQ(steps.back().kind, 5);
    ASSERT_EQ(std::prev(steps.end(), 2)->columnName, "extra)");

    std::string printed;
    const ResultMsg result = quietly([&] { return resumed->upgradeVersion(2); }, &printed);
    EXPECT_NE(result.code, 0);
    EXPECT_NE(printed.find("drop table Gate_2;"), std::string::npos) << printed;
    // Of the new tables only Valve_2 is there (a table is there when it has columns).
    EXPECT_FALSE(columnNames("undo.db", "Valve_2").empty());
    EXPECT_TRUE(columnNames("undo.db", "Gate_2").empty());
    EXPECT_EQ(columnNames("undo.db", "Pump_1"), (std::vector<std::string>{"ID", "flow", "label", "speed"}));
    EXPECT_EQ(queryFile("undo.db", "select version from T_I_EntityModelInstanceInfo"), (Rows{{"1"}}));
}

TEST_F(UpgradeResumptionTest, ANamesakeOfATableTheFileFollowsIsRefusedBeforeAnythingRuns) {
    // Pump added again in version 2 under the inner name the file's Pump has:
    // creating it would fail, adopting it would take version 1's rows for it.
    addTable(v2, "Pump", "Pump_1", 2);
    const Rows before = fileContents("plant.db");
    const std::string refusal =
        "实例文件中已有表 Pump_1，模型版本 1 已有此名的表，旧表的数据不能当作新表的，升级未做任何改动";
    std::list<IUpgradeStep> steps;
    const ResultMsg planned = plan(2, steps);
    EXPECT_EQ(planned.code, 1);
    EXPECT_EQ(planned.message, refusal);
    EXPECT_TRUE(steps.empty());

    const ResultMsg result = upgrade(2);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, refusal);
    EXPECT_EQ(fileContents("plant.db"), before);
}

TEST_F(UpgradeResumptionTest, EachStepIsReportedOnceItIsInTheFile) {
    std::vector<std::string> statements;
    const Rows upgraded = reference(statements);
    // speed is there already: the plan adopts it.
    std::unique_ptr<InstanceDataManager> resumed = copyOfFile("steps.db", 1, statements[1]);
    std::list<IUpgradeStep> planned;
    ASSERT_EQ(resumed->planUpgrade(2, planned).code, 0);
    ASSERT_EQ(kinds(planned), (std::vector<int>{1, 4, 2, 5}));

    struct Seen {
        int kind;
        int index;
        int count;
        bool inFile;
    };
    std::vector<Seen> seen;
    auto onStep = [&](const IUpgradeStep& step, int index, int count) {
        bool inFile = false;
        if (step.kind == 1 || step.kind == 3) {
            // A table is there when it has columns (the probe reads either engine).
            inFile = !columnNames("steps.db", step.tableName).empty();
        } else if (step.kind == 2 || step.kind == 4) {
            const std::vector<std::string> columns = columnNames("steps.db", step.tableName);
            inFile = std::find(columns.begin(), columns.end(), step.columnName) != columns.end();
        } else if (step.kind == 5) {
            inFile = queryFile("steps.db", "select version from T_I_EntityModelInstanceInfo") == Rows{{"2"}};
        }
        seen.push_back({step.kind, index, count, inFile});
    };
    const ResultMsg result = quietly([&] { return resumed->upgradeVersion(2, onStep); });
    ASSERT_EQ(result.code, 0) << result.message;
    ASSERT_EQ(seen.size(), planned.size());
    auto step = planned.begin();
    for (size_t i = 0; i < seen.size(); ++i, ++step) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(seen[i].kind, step->kind);
        EXPECT_EQ(seen[i].index, static_cast<int>(i));
        EXPECT_EQ(seen[i].count, 4);
        EXPECT_TRUE(seen[i].inFile);
    }
    EXPECT_EQ(fileContents("steps.db"), upgraded);

    // A failing step is not reported, nor any step after it.
    addColumn(pumpId, "Extra", "extra)", 1, 2);  // no SQL name: adding it fails
    std::unique_ptr<InstanceDataManager> failing = copyOfFile("failing.db", 1);
    std::list<IUpgradeStep> failingPlan;
    ASSERT_EQ(failing->planUpgrade(2, failingPlan).code, 0);
    std::vector<std::string> before;
    for (const IUpgradeStep& s : failingPlan) {
        if (s.columnName == "extra)") break;
        before.push_back(s.tableName + "." + s.columnName);
    }
    ASSERT_LT(before.size(), failingPlan.size());
    std::vector<std::string> reported;
    const ResultMsg failed = quietly([&] {
        return failing->upgradeVersion(
            2, [&](const IUpgradeStep& s, int, int) { reported.push_back(s.tableName + "." + s.columnName); });
    });
    EXPECT_NE(failed.code, 0);
    EXPECT_EQ(reported, before);
}
