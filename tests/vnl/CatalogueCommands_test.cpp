// vnl models and vnl tables, usage errors, and where the tool works.

#include <algorithm>
#include <filesystem>

#include <VarnelSpace/Version.h>

#include "support/SqliteProbe.h"
#include "vnl/ToolFixture.h"

namespace vnl::test {
namespace {

using CatalogueCommands = ToolFixture;

TEST_F(CatalogueCommands, ModelsListsEveryVersionWithItsStates) {
    addVersion2();
    const ToolRun run = runVnl({"--json", "models"});
    ASSERT_EQ(run.exitCode, 0) << described(run);
    const auto models = run.json()["models"];
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]["name"], u8"泵站");
    EXPECT_EQ(models[0]["version"], 1);
    EXPECT_EQ(models[0]["locked"], true);
    EXPECT_EQ(models[1]["version"], 2);
    EXPECT_EQ(models[1]["locked"], false);
    EXPECT_EQ(models[1]["released"], false);
    EXPECT_EQ(models[1]["deleted"], false);

    // People get a table; the wide characters take two columns each, and
    // the '?' of an output that cannot hold them one.
    const ToolRun human = runVnl({"models"});
    ASSERT_EQ(human.exitCode, 0) << described(human);
    const std::string line = outputHolds(u8"泵站") ? u8"1   泵站  1        0     yes" : "1   ??    1        0     yes";
    EXPECT_NE(human.out.find(line), std::string::npos) << human.out;
}

TEST_F(CatalogueCommands, TablesGivesEachTableWithItsColumnsInCatalogueOrder) {
    addVersion2();
    const ToolRun run = runVnl({"--json", "tables", u8"泵站", "2"});
    ASSERT_EQ(run.exitCode, 0) << described(run);
    const auto doc = run.json();
    EXPECT_EQ(doc["model"], u8"泵站");
    std::vector<std::string> tables;
    for (const auto& t : doc["tables"]) tables.push_back(t["innerName"]);
    EXPECT_EQ(tables.size(), 3u);
    for (const auto& t : doc["tables"]) {
        if (t["innerName"] != "Pump") continue;
        EXPECT_EQ(t["name"], u8"泵");
        std::vector<std::string> columns;
        for (const auto& c : t["columns"]) columns.push_back(c["innerName"]);
        EXPECT_EQ(columns, (std::vector<std::string>{"Name", "Flow", "Stages", "Curve", "Head"}));
        EXPECT_EQ(t["columns"][1]["name"], u8"流量");
        EXPECT_EQ(t["columns"][1]["kindName"], "real");
        EXPECT_EQ(t["columns"][3]["kind"], 6);
        EXPECT_EQ(t["columns"][4]["addVersion"], 2);
    }

    const ToolRun human = runVnl({"tables", u8"泵站", "1"});
    ASSERT_EQ(human.exitCode, 0) << described(human);
    EXPECT_NE(human.out.find(inOutputCodePage(u8"泵 (inner name Pump, added in 1)")), std::string::npos) << human.out;
    EXPECT_EQ(human.out.find("Head"), std::string::npos) << human.out;
}

TEST_F(CatalogueCommands, DiffListsTheChangesAndExitsOneWhenThereAreAny) {
    addVersion2();
    const ToolRun run = runVnl({"--json", "diff", u8"泵站", "1", "2"});
    EXPECT_EQ(run.exitCode, 1) << described(run);
    const auto doc = run.json();
    std::vector<std::string> changes;
    for (const auto& change : doc["changes"]) {
        changes.push_back(change["change"].get<std::string>() + " " + change["table"].get<std::string>() + " " +
                          change["columnInnerName"].get<std::string>());
    }
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes,
              (std::vector<std::string>{"column added Valve Tag", u8"column added 泵 Head", "table added Valve "}));

    const ToolRun same = runVnl({"diff", u8"泵站", "2", "2"});
    EXPECT_EQ(same.exitCode, 0) << described(same);
    EXPECT_EQ(same.out, inOutputCodePage(u8"泵站: no changes from version 2 to 2\n"));

    const ToolRun missing = runVnl({"diff", u8"泵站", "1", "5"});
    EXPECT_EQ(missing.exitCode, 1) << described(missing);
    EXPECT_NE(missing.err.find(inOutputCodePage(u8"泵站")), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("5"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST_F(CatalogueCommands, BadArgumentsGetAMessageAndTheirExitCode) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"frobnicate"}, 2, "unknown command: frobnicate"},
        {{}, 2, "no command given"},
        {{"tables", u8"泵站"}, 2, "VERSION is required"},
        {{"tables", u8"泵站", "one"}, 2, "VERSION"},
        {{"tables", u8"泵站", "7"}, 1, u8"the catalogue has no 泵站 version 7"},
        {{"tables", u8"水厂", "1"}, 1, u8"the catalogue has no 水厂 version 1"},
        {{"--catalogue", "other.vnl", "models"}, 2, "reads its catalogue as VNLConfig.vnl"},
    };
    for (const auto& c : cases) {
        for (const bool json : {false, true}) {
            std::vector<std::string> args = c.args;
            if (json) args.insert(args.begin(), "--json");
            const ToolRun run = runVnl(args);
            EXPECT_EQ(run.exitCode, c.exitCode) << described(run);
            EXPECT_NE(run.err.find(inOutputCodePage(c.message)), std::string::npos) << described(run);
            if (!json) {
                EXPECT_EQ(run.out, "") << described(run);
                continue;
            }
            // With --json the failure is one document on standard output as well.
            const auto doc = run.json();
            EXPECT_EQ(doc["error"]["code"], c.exitCode) << run.out;
            EXPECT_NE(doc["error"]["message"].get<std::string>().find(c.message), std::string::npos) << run.out;
        }
    }
}

TEST_F(CatalogueCommands, HelpCommandIsTheCommandsOwnHelp) {
    const ToolRun help = runVnl({"help", "rows"});
    EXPECT_EQ(help.exitCode, 0) << described(help);
    EXPECT_EQ(help.out, runVnl({"rows", "--help"}).out);
    EXPECT_NE(help.out.find("NULL shows as NULL (null with --json)"), std::string::npos) << help.out;
    EXPECT_EQ(runVnl({"help"}).out, runVnl({"--help"}).out);
    const ToolRun unknown = runVnl({"help", "frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2) << described(unknown);
    EXPECT_NE(unknown.err.find("unknown command: frobnicate"), std::string::npos) << described(unknown);
}

TEST_F(CatalogueCommands, VersionNamesTheLibraryAndSqliteAndTouchesNoFile) {
    execFile("probe.db", "");
    const std::string sqlite = queryFile("probe.db", "select sqlite_version()")[0][0];
    std::filesystem::create_directory("empty");
    const ToolRun text = runVnl({"--version"}, path("empty"));
    ASSERT_EQ(text.exitCode, 0) << described(text);
    EXPECT_EQ(text.out, std::string("VNLService ") + VNL_VERSION_STRING + "\nSQLite " + sqlite + "\n");
    const ToolRun json = runVnl({"--json", "--version"}, path("empty"));
    ASSERT_EQ(json.exitCode, 0) << described(json);
    EXPECT_EQ(json.json(), (nlohmann::ordered_json{{"library", VNL_VERSION_STRING}, {"sqlite", sqlite}}));
    EXPECT_TRUE(std::filesystem::is_empty("empty"));
}

// Two catalogue rows for one model version, as a hand edit or an older tool
// leaves them: every command that names the version refuses.
TEST_F(CatalogueCommands, AnAmbiguousVersionIsRefusedWithBothIds) {
    makeInstance(1, "pumps.db");
    addVersion2();
    execFile("VNLConfig.vnl",
             "INSERT INTO T_M_EntityModel (Name, Version, Type, Description, isVersionLocked, "
             "isDeleted, isReleased, DisplayName) SELECT Name, Version, Type, Description, "
             "isVersionLocked, isDeleted, isReleased, DisplayName FROM T_M_EntityModel WHERE ID = 1");
    const Rows before = storeSnapshot("pumps.db");
    const std::vector<std::vector<std::string>> commands = {
        {"tables", u8"泵站", "1"},           {"diff", u8"泵站", "1", "2"}, {"diff", u8"泵站", "2", "1"},
        {"create", u8"泵站", "1", "new.db"}, {"check", "pumps.db"},        {"plan", "pumps.db", "2"},
        {"upgrade", "pumps.db", "2"},
    };
    for (const auto& args : commands) {
        const ToolRun run = runVnl(args);
        EXPECT_EQ(run.exitCode, 1) << described(run);
        EXPECT_NE(
            run.err.find(inOutputCodePage(u8"the catalogue is ambiguous: 泵站 version 1 has 2 rows, ids 1 and 3")),
            std::string::npos)
            << described(run);
        EXPECT_EQ(run.out, "") << described(run);
    }
    EXPECT_EQ(runVnl({"tables", u8"泵站", "2"}).exitCode, 0);
    EXPECT_FALSE(storeExists("new.db"));
    EXPECT_EQ(storeSnapshot("pumps.db"), before);
}

TEST_F(CatalogueCommands, EveryCommandExplainsItselfWithAnExample) {
    const ToolRun top = runVnl({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    for (const char* command : {"models", "tables", "diff", "create", "info", "check", "plan", "upgrade", "rows"}) {
        EXPECT_NE(top.out.find(command), std::string::npos) << top.out;
        const ToolRun help = runVnl({command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << described(help);
        EXPECT_NE(help.out.find(std::string("Example:\n  vnl ") + command), std::string::npos) << help.out;
    }
}

TEST_F(CatalogueCommands, AMissingCatalogueIsReportedAndNotCreated) {
    std::filesystem::create_directory("empty");
    ownStoreConfig("empty");
    const ToolRun run = runVnl({"models"}, path("empty"));
    EXPECT_EQ(run.exitCode, 1) << described(run);
    const std::string message =
        onTestServer() ? "no catalogue: schema " : "no catalogue: " + path("empty/VNLConfig.vnl");
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("VNLConfig.vnl does not exist"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("empty/VNLConfig.vnl"));
    if (onTestServer()) {
        EXPECT_FALSE(storeExists("empty_VNLConfig.vnl"));
    }
}

TEST_F(CatalogueCommands, CatalogueOptionWorksFromItsFolderAndOtherPathsFromTheStartingOne) {
    makeInstance(1, path("pumps.db"));
    std::filesystem::create_directory("elsewhere");
    // Started elsewhere: the catalogue named relative to there, the file too.
    const ToolRun models = runVnl({"--catalogue", "../VNLConfig.vnl", "--json", "models"}, path("elsewhere"));
    ASSERT_EQ(models.exitCode, 0) << described(models);
    EXPECT_EQ(models.json()["models"].size(), 1u);
    const ToolRun created =
        runVnl({"create", u8"泵站", "1", "new.db", "--catalogue", path("VNLConfig.vnl")}, path("elsewhere"));
    ASSERT_EQ(created.exitCode, 0) << described(created);
    if (onTestServer()) {
        // The schema is named after the file and records the path it stands for.
        EXPECT_EQ(queryFile("new.db",
                            "select obj_description(oid, 'pg_namespace') from pg_namespace "
                            "where nspname = current_schema()"),
                  (Rows{{path("elsewhere/new.db")}}));
    } else {
        EXPECT_TRUE(std::filesystem::exists("elsewhere/new.db"));
    }
    EXPECT_FALSE(std::filesystem::exists("new.db"));
}

TEST_F(CatalogueCommands, ReadingTheCatalogueChangesNothingInIt) {
    addVersion2();
    const Rows before = storeSnapshot("VNLConfig.vnl");
    for (std::vector<std::string> args : {std::vector<std::string>{"models"}, {"tables", u8"泵站", "2"}}) {
        EXPECT_EQ(runVnl(args).exitCode, 0);
    }
    EXPECT_EQ(runVnl({"diff", u8"泵站", "1", "2"}).exitCode, 1);
    EXPECT_EQ(storeSnapshot("VNLConfig.vnl"), before);
}

}  // namespace
}  // namespace vnl::test
