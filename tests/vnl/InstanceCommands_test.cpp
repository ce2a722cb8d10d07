// vnl create and vnl info: instance files made and described, bad files,
// the library's prints kept out of the tool's output.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/SqliteProbe.h"
#include "vnl/ToolFixture.h"

namespace vnl::test {
namespace {

using InstanceCommands = ToolFixture;

TEST_F(InstanceCommands, CreateMakesAnInstanceFileOfTheVersion) {
    const ToolRun run = runVnl({"--json", "create", u8"泵站", "1", "made.db"});
    ASSERT_EQ(run.exitCode, 0) << described(run);
    const auto doc = run.json();
    EXPECT_EQ(doc["file"], path("made.db"));
    EXPECT_EQ(doc["tables"], (nlohmann::ordered_json{"Pump", u8"站"}));

    // The file is what the library itself would have made.
    EXPECT_EQ(queryFile("made.db", "SELECT name, version FROM T_I_EntityModelInstanceInfo"), (Rows{{u8"泵站", "1"}}));
    EXPECT_EQ(columnNames("made.db", "Pump"), (std::vector<std::string>{"ID", "Name", "Flow", "Stages", "Curve"}));
    EXPECT_EQ(columnNames("made.db", u8"站"), (std::vector<std::string>{"ID", "Title"}));
}

TEST_F(InstanceCommands, CreateRefusesAnExistingFileAndAMissingVersion) {
    if (!onTestServer()) {
        std::ofstream("taken.db") << "keep me";
        const ToolRun taken = runVnl({"create", u8"泵站", "1", "taken.db"});
        EXPECT_EQ(taken.exitCode, 1) << described(taken);
        EXPECT_NE(taken.err.find("exists already"), std::string::npos) << taken.err;
        EXPECT_EQ(fileBytes("taken.db"), "keep me");
    }
    makeInstance(1, "made.db");
    const Rows made = storeSnapshot("made.db");
    const ToolRun again = runVnl({"create", u8"泵站", "1", "made.db"});
    EXPECT_EQ(again.exitCode, 1) << described(again);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    EXPECT_EQ(storeSnapshot("made.db"), made);

    const ToolRun missing = runVnl({"create", u8"泵站", "3", "new.db"});
    EXPECT_EQ(missing.exitCode, 1) << described(missing);
    EXPECT_NE(missing.err.find(inOutputCodePage(u8"the catalogue has no 泵站 version 3")), std::string::npos)
        << missing.err;
    EXPECT_FALSE(storeExists("new.db"));
}

// A version the database refuses to build (two columns of one name): what
// the call made is taken away again, so that a second try fails the same way.
TEST_F(InstanceCommands, AFailedCreateLeavesNoStore) {
    withCatalogue([&](VarnelSpace::MetaDataManager& meta) {
        CatalogueBuilder build(meta);
        const VarnelSpace::MEntityModel model = build.addModelVersion("Twice");
        const int table = build.addTable(model.ID, "T", "T", 1, 1);
        build.addColumn(table, "A", "Same", 2);
        build.addColumn(table, "B", "Same", 2);
    });
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ToolRun run = runVnl({"create", "Twice", "1", "twice.db"});
        EXPECT_EQ(run.exitCode, 1) << described(run);
        EXPECT_NE(run.err.find("creating " + path("twice.db")), std::string::npos) << described(run);
        EXPECT_FALSE(storeExists("twice.db"));
    }
}

// Passwords in the configuration or a location stay out of every message.
TEST_F(InstanceCommands, TheServersCredentialsAreNeverShown) {
    std::filesystem::create_directory("team");
    std::ofstream("team/VNLStore.conf") << "server = postgresql://vnl:s3cret@127.0.0.1:1/project\n";
    const std::vector<std::vector<std::string>> commands = {
        {"models"},
        {"info", "pumps.db"},
        {"--json", "info", "postgresql://vnl:s3cret@127.0.0.1:1/project#pumps.db"},
    };
    for (const auto& args : commands) {
        const ToolRun run = runVnl(args, path("team"));
        EXPECT_EQ(run.exitCode, 1) << described(run);
        EXPECT_EQ(run.out.find("s3cret"), std::string::npos) << described(run);
        EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << described(run);
    }
}

// A postgresql:// location goes to the server as it is, from any folder; a
// missing schema there is refused and not made. (Server run only.)
TEST_F(InstanceCommands, ALocationOnTheServerIsOpenedAsItIs) {
    if (!onTestServer()) GTEST_SKIP() << "needs the server";
    // The test's schema prefix, so that the located schema is dropped with the test's stores.
    makeInstance(1, "pumps.db");
    const std::string pumps = queryFile("pumps.db", "select current_schema()")[0][0];
    const std::string schema = pumps.substr(0, pumps.size() - 8) + "located";
    // The test server's "key=value ..." string as a location's query part.
    std::string server = std::getenv("VNL_TEST_SERVER");
    std::replace(server.begin(), server.end(), ' ', '&');
    const std::string location = "postgresql:///?" + server + "#" + schema;
    makeInstance(1, location);
    std::filesystem::create_directory("away");

    const ToolRun info = runVnl({"--json", "info", location}, path("away"));
    ASSERT_EQ(info.exitCode, 0) << described(info);
    EXPECT_EQ(info.json()["info"]["name"], u8"泵站");
    EXPECT_EQ(info.json()["file"], "postgresql:///#" + schema);  // the query part left out

    const ToolRun missing = runVnl({"info", location + "_none"}, path("away"));
    EXPECT_EQ(missing.exitCode, 1) << described(missing);
    EXPECT_NE(missing.err.find("no such store on the server: postgresql:///#" + schema + "_none (schema " + schema +
                               "_none does not exist)"),
              std::string::npos)
        << described(missing);
    EXPECT_EQ(queryFile("pumps.db", "select count(*) from pg_namespace where nspname = '" + schema + "_none'"),
              (Rows{{"0"}}));
}

TEST_F(InstanceCommands, InfoGivesTheInformationRowAndEachTableWithItsRows) {
    makeInstance(1, "pumps.db");
    const ToolRun run = runVnl({"--json", "info", "pumps.db"});
    ASSERT_EQ(run.exitCode, 0) << described(run);
    const auto doc = run.json();
    EXPECT_EQ(doc["info"]["name"], u8"泵站");
    EXPECT_EQ(doc["info"]["version"], 1);
    EXPECT_EQ(doc["info"]["checkCode"], u8"待确定加密方案");
    EXPECT_EQ(doc["info"]["location"], "pumps.db");
    EXPECT_EQ(doc["info"]["encrypted"], false);
    EXPECT_EQ(doc["tables"],
              (nlohmann::ordered_json{{{"name", "Pump"}, {"rows", 3}}, {{"name", u8"站"}, {"rows", 1}}}));

    const ToolRun human = runVnl({"info", "pumps.db"});
    ASSERT_EQ(human.exitCode, 0) << described(human);
    EXPECT_NE(human.out.find(inOutputCodePage(u8"  name          泵站\n")), std::string::npos) << human.out;
    // A '?' takes one column where the wide character takes two.
    const std::string station = outputHolds(u8"站") ? u8"  站     1\n" : "  ?      1\n";
    EXPECT_NE(human.out.find(station), std::string::npos) << human.out;
}

TEST_F(InstanceCommands, BadFilesAreReportedWithTheLibrarysCode) {
    makeInstance(1, "pumps.db");
    std::ofstream("text.db") << "this is not a database, only some text that is long enough to be read";
    execFile("plain.db", "CREATE TABLE t (a integer);");
    // Damaged: the pages of the data tables overwritten past the first.
    std::filesystem::copy_file("pumps.db", "damaged.db");
    {
        std::fstream damage("damaged.db", std::ios::in | std::ios::out | std::ios::binary);
        damage.seekp(4096);
        const std::string junk(4096 * 3, '\x5a');
        damage.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const struct {
        const char* file;
        const char* infoMessage;
        const char* rowsMessage;
    } cases[] = {
        {"text.db", "code 26: file is not a database", "code 26: file is not a database"},
        {"plain.db", "is no instance file: it has no information row", "has no table Pump"},
        {"damaged.db", "code 11: database disk image is malformed", "code 11: database disk image is malformed"},
        {"missing.db", "no such file: ", "no such file: "},
    };
    for (const auto& c : cases) {
        for (const std::string command : {"info", "rows"}) {
            std::vector<std::string> args{command, c.file};
            if (command == "rows") args.push_back("Pump");
            const char* message = command == "rows" ? c.rowsMessage : c.infoMessage;
            const std::string before = fileBytes(c.file);
            const ToolRun run = runVnl(args);
            EXPECT_EQ(run.exitCode, 1) << c.file << " " << command << "\n" << described(run);
            EXPECT_NE(run.err.find(message), std::string::npos) << c.file << " " << command << "\n" << run.err;
            EXPECT_EQ(fileBytes(c.file), before) << c.file;
        }
    }
    EXPECT_FALSE(std::filesystem::exists("missing.db"));
}

// On Linux the library maps a backslash to a separator and a leading drive
// to the root: the tool looks where the library will open, never beside it.
TEST_F(InstanceCommands, PathsAreMappedAsTheLibraryMapsThem) {
#ifdef _WIN32
    GTEST_SKIP() << "a backslash is a separator on Windows already";
#else
    std::filesystem::create_directory("sub");
    makeInstance(1, "sub/pumps.db");
    const ToolRun info = runVnl({"--json", "info", "sub\\pumps.db"});
    ASSERT_EQ(info.exitCode, 0) << described(info);
    EXPECT_EQ(info.json()["file"], path("sub/pumps.db"));
    const ToolRun created = runVnl({"create", u8"泵站", "1", "sub\\made.db"});
    ASSERT_EQ(created.exitCode, 0) << described(created);
    EXPECT_TRUE(std::filesystem::exists("sub/made.db"));
    EXPECT_EQ(runVnl({"create", u8"泵站", "1", "sub\\made.db"}).exitCode, 1);

    // A file whose own name holds the backslash is not what the library
    // opens, and the file the library would open is not made.
    std::filesystem::copy_file("sub/pumps.db", "odd\\name.db");
    for (const std::string command : {"info", "check", "rows"}) {
        std::vector<std::string> args{command, "odd\\name.db"};
        if (command == "rows") args.push_back("Pump");
        const ToolRun run = runVnl(args);
        EXPECT_EQ(run.exitCode, 1) << described(run);
        EXPECT_NE(run.err.find("no such file: " + path("odd/name.db")), std::string::npos) << described(run);
    }
    EXPECT_FALSE(std::filesystem::exists("odd"));
    // A share has no form here: refused, never taken for a local folder.
    for (const std::string share : {"\\\\server\\share\\pumps.db", "//server/share/pumps.db"}) {
        const ToolRun run = runVnl({"info", share});
        EXPECT_EQ(run.exitCode, 1) << described(run);
        EXPECT_NE(run.err.find(share + " names a network share or a device, which the library does not open here"),
                  std::string::npos)
            << described(run);
    }
    // A drive names the root.
    const ToolRun drive = runVnl({"--json", "info", "C:" + path("sub/pumps.db")});
    ASSERT_EQ(drive.exitCode, 0) << described(drive);
    EXPECT_EQ(drive.json()["file"], path("sub/pumps.db"));
#endif
}

TEST_F(InstanceCommands, ReadingAFileChangesNothingInIt) {
    makeInstance(1, "pumps.db");
    const Rows before = storeSnapshot("pumps.db");
    const std::vector<std::vector<std::string>> reads = {
        {"info", "pumps.db"},
        {"--json", "info", "pumps.db"},
        {"rows", "pumps.db", "Pump"},
        {"rows", "pumps.db", u8"站", "--where", "Title", "=", u8"北站"},
    };
    for (const auto& args : reads) EXPECT_EQ(runVnl(args).exitCode, 0);
    EXPECT_EQ(storeSnapshot("pumps.db"), before);
    EXPECT_FALSE(std::filesystem::exists("pumps.db-journal"));
}

TEST_F(InstanceCommands, TheLibrarysPrintsAppearOnlyWithVerbose) {
    const ToolRun quiet = runVnl({"create", u8"泵站", "1", "quiet.db"});
    ASSERT_EQ(quiet.exitCode, 0) << described(quiet);
    EXPECT_EQ(quiet.out, "created " + path("quiet.db") + inOutputCodePage(u8": 泵站 version 1, 2 tables\n"));

    const ToolRun verbose = runVnl({"--verbose", "create", u8"泵站", "1", "verbose.db"});
    ASSERT_EQ(verbose.exitCode, 0) << described(verbose);
    EXPECT_NE(verbose.out.find("CREATE TABLE"), std::string::npos) << verbose.out;
    EXPECT_NE(verbose.out.find("created " + path("verbose.db")), std::string::npos) << verbose.out;
}

}  // namespace
}  // namespace vnl::test
