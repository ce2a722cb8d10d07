// vnl check, plan and upgrade, on fresh files and on an interrupted upgrade's leftovers.

#include <filesystem>

#include "support/SqliteProbe.h"
#include "vnl/ToolFixture.h"

namespace vnl::test {
namespace {

using Json = nlohmann::ordered_json;

class UpgradeCommands : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        makeInstance(1, "pumps.db");
        addVersion2();
    }

    Json plan(const std::string& file, const std::string& version) {
        const ToolRun run = runVnl({"--json", "plan", file, version});
        EXPECT_EQ(run.exitCode, 0) << described(run);
        return run.json();
    }

    static std::vector<std::string> actions(const Json& doc) {
        std::vector<std::string> found;
        for (const Json& step : doc["steps"]) {
            found.push_back(step["action"].get<std::string>() + " " + step["table"].get<std::string>() +
                            (step["column"] == "" ? "" : "." + step["column"].get<std::string>()));
        }
        return found;
    }
};

TEST_F(UpgradeCommands, PlanShowsTheStepsWithTheirSqlAndChangesNothing) {
    const Rows before = storeSnapshot("pumps.db");
    const Json doc = plan("pumps.db", "2");
    EXPECT_EQ(doc["from"], 1);
    EXPECT_EQ(doc["to"], 2);
    EXPECT_EQ(actions(doc), (std::vector<std::string>{"create table Valve", "add column Pump.Head",
                                                      "record version T_I_EntityModelInstanceInfo"}));
    // The engine's own text: the server keeps the declared type in the column's comment.
    const std::string headSql =
        onTestServer()
            ? "alter table Pump add column Head double precision;COMMENT ON COLUMN Pump.Head IS 'real(256,3)|Head';"
            : "alter table Pump add column Head real(256,3);";
    EXPECT_EQ(doc["steps"][1]["sql"], headSql);

    const ToolRun human = runVnl({"plan", "pumps.db", "2"});
    ASSERT_EQ(human.exitCode, 0) << described(human);
    EXPECT_NE(human.out.find("  2. add column Pump.Head\n     " + headSql + "\n"), std::string::npos) << human.out;
    EXPECT_NE(human.out.find("  3. record version 2 in T_I_EntityModelInstanceInfo\n"), std::string::npos) << human.out;

    const ToolRun same = runVnl({"plan", "pumps.db", "1"});
    EXPECT_EQ(same.exitCode, 0) << described(same);
    EXPECT_NE(same.out.find("nothing to do"), std::string::npos) << same.out;
    EXPECT_EQ(storeSnapshot("pumps.db"), before);
}

TEST_F(UpgradeCommands, UpgradeReportsEachStepAndTheFileThenChecksClean) {
    ASSERT_EQ(runVnl({"check", "pumps.db"}).exitCode, 0);
    const ToolRun run = runVnl({"upgrade", "pumps.db", "2"});
    ASSERT_EQ(run.exitCode, 0) << described(run);
    // Not a terminal: the report and nothing else.
    EXPECT_EQ(run.out, "upgraded " + path("pumps.db") + inOutputCodePage(u8": 泵站 version 1 -> 2, 3 steps\n") +
                           "  1. create table Valve\n"
                           "  2. add column Pump.Head\n"
                           "  3. record version 2 in T_I_EntityModelInstanceInfo\n");

    const ToolRun check = runVnl({"--json", "check", "pumps.db"});
    EXPECT_EQ(check.exitCode, 0) << described(check);
    const Json doc = check.json();
    EXPECT_EQ(doc["version"], 2);
    EXPECT_EQ(doc["differences"], Json::array());
    // The server keeps no file for SQLite's quick_check to read.
    EXPECT_EQ(doc["dataChecked"], !onTestServer());
    EXPECT_EQ(doc["damage"], Json::array());
    EXPECT_EQ(queryFile("pumps.db", "SELECT count(*) FROM Pump"), (Rows{{"3"}}));
}

TEST_F(UpgradeCommands, OnATerminalEachStepGetsAProgressLine) {
    const ToolRun run = runVnlOnTerminal({"upgrade", "pumps.db", "2"});
    if (run.exitCode == -1) GTEST_SKIP() << "no pseudo-terminal (script) on this machine";
    ASSERT_EQ(run.exitCode, 0) << described(run);
    const std::string progress =
        "[1/3] create table Valve\n"
        "[2/3] add column Pump.Head\n"
        "[3/3] record version 2 in T_I_EntityModelInstanceInfo\n"
        "upgraded ";
    EXPECT_EQ(run.out.substr(0, progress.size()), progress) << run.out;
}

TEST_F(UpgradeCommands, AnInterruptedUpgradesLeftoverIsShownAdoptedAndFinished) {
    // The upgrade's first statement alone, as a process killed after it leaves the file.
    const Json first = plan("pumps.db", "2");
    execFile("pumps.db", first["steps"][0]["sql"].get<std::string>());

    const ToolRun check = runVnl({"--json", "check", "pumps.db"});
    EXPECT_EQ(check.exitCode, 1) << described(check);
    const Json differences = check.json()["differences"];
    ASSERT_EQ(differences.size(), 1u) << differences.dump();
    EXPECT_EQ(differences[0]["difference"], "table the version lacks");
    EXPECT_EQ(differences[0]["table"], "Valve");
    const ToolRun human = runVnl({"check", "pumps.db"});
    EXPECT_EQ(human.exitCode, 1);
    EXPECT_NE(human.out.find(inOutputCodePage(u8"differs from 泵站 version 1: 1 difference")), std::string::npos)
        << human.out;

    EXPECT_EQ(actions(plan("pumps.db", "2")), (std::vector<std::string>{"adopt table Valve", "add column Pump.Head",
                                                                        "record version T_I_EntityModelInstanceInfo"}));
    const ToolRun upgrade = runVnl({"upgrade", "pumps.db", "2"});
    EXPECT_EQ(upgrade.exitCode, 0) << described(upgrade);
    EXPECT_NE(upgrade.out.find("  1. adopt table Valve\n"), std::string::npos) << upgrade.out;
    EXPECT_EQ(runVnl({"check", "pumps.db"}).exitCode, 0);
}

TEST_F(UpgradeCommands, ALeftoverThatDiffersStopsPlanAndUpgradeAndChangesNothing) {
    execFile("pumps.db", "CREATE TABLE Valve (ID INTEGER PRIMARY KEY, Other text);");
    const Rows before = storeSnapshot("pumps.db");
    for (const char* command : {"plan", "upgrade"}) {
        const ToolRun run = runVnl({command, "pumps.db", "2"});
        EXPECT_EQ(run.exitCode, 1) << described(run);
        EXPECT_NE(run.err.find("code 1: "), std::string::npos) << run.err;
        // The server folds the unquoted name of the table made here.
        EXPECT_NE(run.err.find(onTestServer() ? "valve" : "Valve"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(storeSnapshot("pumps.db"), before);
    const ToolRun check = runVnl({"--json", "check", "pumps.db"});
    EXPECT_EQ(check.exitCode, 1) << described(check);
}

// A copy of the information row leaves in doubt which version the file
// records: the check names it, and the upgrade refuses.
TEST_F(UpgradeCommands, CheckNamesASecondInformationRow) {
    execFile("pumps.db",
             "INSERT INTO T_I_EntityModelInstanceInfo (name, version) "
             "SELECT name, version FROM T_I_EntityModelInstanceInfo");
    const ToolRun run = runVnl({"check", "pumps.db"});
    EXPECT_EQ(run.exitCode, 1) << described(run);
    EXPECT_NE(run.out.find("  more than one information row  T_I_EntityModelInstanceInfo          1         2\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(runVnl({"upgrade", "pumps.db", "2"}).exitCode, 1);
}

// The schema can match while a table's pages are damaged: SQLite's
// quick_check finds that, and --schema-only leaves it out.
TEST_F(UpgradeCommands, CheckFindsDamagedDataUnlessSchemaOnly) {
    std::filesystem::copy_file("pumps.db", "damaged.db");
    damagePage("damaged.db",
               std::stoll(queryFile("damaged.db", "SELECT rootpage FROM sqlite_master WHERE name = 'Pump'")[0][0]));
    const std::string before = fileBytes("damaged.db");

    const ToolRun json = runVnl({"--json", "check", "damaged.db"});
    EXPECT_EQ(json.exitCode, 1) << described(json);
    const Json doc = json.json();
    EXPECT_EQ(doc["differences"], Json::array());
    EXPECT_EQ(doc["dataChecked"], true);
    ASSERT_FALSE(doc["damage"].empty()) << json.out;
    const ToolRun text = runVnl({"check", "damaged.db"});
    EXPECT_EQ(text.exitCode, 1) << described(text);
    EXPECT_NE(text.out.find(path("damaged.db") + inOutputCodePage(u8" matches 泵站 version 1\n") + path("damaged.db") +
                            " is damaged: SQLite's quick_check found "),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\n  " + doc["damage"][0].get<std::string>() + "\n"), std::string::npos) << text.out;

    const ToolRun schemaOnly = runVnl({"check", "--schema-only", "damaged.db"});
    EXPECT_EQ(schemaOnly.exitCode, 0) << described(schemaOnly);
    EXPECT_EQ(schemaOnly.out, path("damaged.db") + inOutputCodePage(u8" matches 泵站 version 1 (schema only)\n"));
    EXPECT_EQ(runVnl({"--json", "check", "--schema-only", "damaged.db"}).json()["dataChecked"], false);
    EXPECT_EQ(fileBytes("damaged.db"), before);
}

TEST_F(UpgradeCommands, MissingVersionsFilesAndCataloguesAreReported) {
    const Rows before = storeSnapshot("pumps.db");
    const char* missing = onTestServer() ? "no such store on the server: " : "no such file: ";
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"plan", "pumps.db", "9"}, u8"the catalogue has no 泵站 version 9"},
        {{"upgrade", "pumps.db", "9"}, u8"the catalogue has no 泵站 version 9"},
        {{"upgrade", "pumps.db", "1"}, u8"is at 泵站 version 1; upgrade goes to a later version only"},
        {{"upgrade", "pumps.db", "0"}, u8"is at 泵站 version 1; upgrade goes to a later version only"},
        {{"check", "gone.db"}, missing},
        {{"upgrade", "gone.db", "2"}, missing},
    };
    for (const auto& c : cases) {
        const ToolRun run = runVnl(c.args);
        EXPECT_EQ(run.exitCode, 1) << described(run);
        EXPECT_NE(run.err.find(inOutputCodePage(c.message)), std::string::npos) << described(run);
    }
    EXPECT_EQ(storeSnapshot("pumps.db"), before);
    EXPECT_FALSE(storeExists("gone.db"));

    // Without the catalogue there is nothing to check against, and none is made.
    std::filesystem::create_directory("alone");
    ownStoreConfig("alone");
    if (onTestServer()) {
        makeInstance(1, "alone_pumps.db");
    } else {
        std::filesystem::copy_file("pumps.db", "alone/pumps.db");
    }
    const ToolRun alone = runVnl({"check", "pumps.db"}, path("alone"));
    EXPECT_EQ(alone.exitCode, 1) << described(alone);
    EXPECT_NE(alone.err.find("no catalogue: "), std::string::npos) << alone.err;
    EXPECT_FALSE(std::filesystem::exists("alone/VNLConfig.vnl"));
    if (onTestServer()) {
        EXPECT_FALSE(storeExists("alone_VNLConfig.vnl"));
    }
}

}  // namespace
}  // namespace vnl::test
