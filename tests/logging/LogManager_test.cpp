#include "VarnelSpace/LogManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/ProcessPath.h"
#include "support/LogFiles.h"
#include "support/StdoutCapture.h"
#include "support/SystemProbe.h"

namespace {

namespace fs = std::filesystem;
using VarnelSpace::LogManager;
using vnl::test::diagnosticLogPath;
using vnl::test::localDate;
using vnl::test::messageOf;
using vnl::test::readAll;
using vnl::test::readLines;

const char* const kHeaderPattern =
    R"(--------------------------- VarnelNEW Log \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}-------------------------)";

std::string ownLogPath() { return "DB_Log/db_log" + localDate(0) + ".log"; }

// Messages the diagnostic logger received, with their levels: "[INFO] text".
std::vector<std::string> forwardedEntries() { return vnl::test::diagnosticEntries(); }

TEST(LogManager, ProcessPathAndTagNameTheExecutable) {
    LogManager log(2);
    EXPECT_EQ(log.mode(), 2);
    EXPECT_EQ(log.processPath(), vnl::platform::executablePath());
    const std::string program = std::string("logging_tests") + vnl::test::kExecutableSuffix;
    EXPECT_EQ(fs::path(log.processPath()).filename(), program);
    EXPECT_TRUE(std::regex_match(log.processTag(),
                                 std::regex(std::regex_replace(program, std::regex("\\."), "\\.") + R"(_\d+)")))
        << log.processTag();
    EXPECT_EQ(LogManager().mode(), 1);
}

TEST(LogManager, ForwardingModeTouchesNoFileUntilItLogs) {
    {
        LogManager log(2);
        EXPECT_EQ(log.createFolder(), 0);
        EXPECT_EQ(log.openLogFile(), 0);
        EXPECT_EQ(log.closeLogFile(), 0);
        EXPECT_TRUE(vnl::test::workingDirectoryEntries().empty());
        log.appendLog("text with 100% and  two spaces ");
    }
    EXPECT_FALSE(fs::exists("DB_Log"));
    EXPECT_EQ(forwardedEntries(), std::vector<std::string>{"[INFO] text with 100% and  two spaces "});
}

TEST(LogManager, ForwardingModeEntryTexts) {
    struct Case {
        const char* name;
        void (*write)(LogManager&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"appendError", [](LogManager& l) { l.appendError("p", "m"); }, {"[ERROR] [ERROR Pos]: p  [ERROR Msg]:m"}},
        {"appendError code 0", [](LogManager& l) { l.appendError(0, "p", "m"); }, {}},
        {"appendError code -7",
         [](LogManager& l) { l.appendError(-7, "p", "m"); },
         {"[ERROR] [ERROR Pos]: p  [ERROR Msg]:m"}},
        {"appFunBegin",
         [](LogManager& l) { l.appFunBegin("f"); },
         {"[INFO] ", "[INFO] >> ++++++++++++++ [BEGIN]: f ++++++++++++++ "}},
        {"appFunEnd", [](LogManager& l) { l.appFunEnd("f"); }, {"[INFO] >> ************** [ END ]: f ************* "}},
        {"appFunRunPoint", [](LogManager& l) { l.appFunRunPoint("x"); }, {"[INFO] run>: x"}},
        {"appendMsg", [](LogManager& l) { l.appendMsg("x"); }, {"[INFO] [Msg]:x"}},
    };
    LogManager log(2);
    std::size_t seen = 0;
    for (const Case& c : cases) {
        c.write(log);
        const std::vector<std::string> all =
            fs::exists(diagnosticLogPath()) ? forwardedEntries() : std::vector<std::string>{};
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(seen), all.end()), c.expected) << c.name;
        seen = all.size();
    }
}

TEST(LogManager, ForwardingModeHeaderIsTwoInfoMessages) {
    LogManager log(2);
    log.writeHeader();
    const std::vector<std::string> lines = readLines(diagnosticLogPath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("[INFO] "), std::string::npos);
    EXPECT_TRUE(std::regex_match(messageOf(lines[0]), std::regex(kHeaderPattern))) << lines[0];
    EXPECT_EQ(messageOf(lines[1]), "[Process Path]  " + log.processPath());
}

TEST(LogManager, OtherModesWriteNothingAnywhere) {
    vnl::test::StdoutCapture capture;
    capture.start();
    for (int mode : {0, 3, -1}) {
        LogManager log(mode);
        EXPECT_EQ(log.createFolder(), 0);
        EXPECT_EQ(log.openLogFile(), 0);
        log.writeHeader();
        log.appendLog("text");
        log.appendError("p", "m");
        log.appendError(1, "p", "m");
        log.appFunBegin("f");
        log.appFunEnd("f");
        log.appFunRunPoint("r");
        log.appendMsg("m");
    }
    EXPECT_EQ(capture.stop(), "");
    EXPECT_TRUE(vnl::test::workingDirectoryEntries().empty());
}

// Splits an own-file entry into its time and its text after the tag.
void expectEntry(const std::string& line, const std::string& tag, const std::string& text) {
    const std::string separator = "__" + tag + ": ";
    const std::size_t at = line.find(separator);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_TRUE(std::regex_match(line.substr(0, at), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{1,3})")))
        << line;
    EXPECT_EQ(line.substr(at + separator.size()), text);
}

TEST(LogManager, OwnFilesModeWritesHeaderAndEntriesIntoDailyFile) {
    std::string tag;
    {
        LogManager log;
        tag = log.processTag();
        EXPECT_EQ(log.logFileName(), "db_log" + localDate(0) + ".log");
        ASSERT_TRUE(fs::is_regular_file(ownLogPath()));
        log.writeHeader();
        log.appendLog("first");
        log.appendError("pos", "msg");
        log.appFunBegin("f");
    }
    {
        LogManager again(1);  // appends to the same day's file
        again.appendMsg("second instance");
    }
    const std::vector<std::string> lines = readLines(ownLogPath());
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(kHeaderPattern))) << lines[2];
    EXPECT_EQ(lines[3], "[Process Path]  " + vnl::platform::executablePath());
    expectEntry(lines[4], tag, "first");
    expectEntry(lines[5], tag, "[ERROR Pos]: pos");
    expectEntry(lines[6], tag, "[ERROR Msg]:msg");
    expectEntry(lines[7], tag, "");
    expectEntry(lines[8], tag, ">> ++++++++++++++ [BEGIN]: f ++++++++++++++ ");
    EXPECT_NE(lines[9].find(": [Msg]:second instance"), std::string::npos);
    EXPECT_FALSE(fs::exists("log"));
}

TEST(LogManager, OwnFilesModeWithoutFolderPrintsWhyAndWritesNothing) {
    vnl::test::writeFile("DB_Log", "");  // a file where the folder should be
    vnl::test::StdoutCapture capture;
    capture.start();
    {
        LogManager log(1);
        EXPECT_EQ(log.openLogFile(), 1);
        log.writeHeader();
        log.appendLog("lost");
    }
    const std::string printed = capture.stop();
    EXPECT_TRUE(printed == " Can't create .\\DB_Log folder! 文件夹已存在1\n" ||
                printed == " Can't create .\\DB_Log folder! 文件夹创建失败-1\n")
        << printed;
    EXPECT_EQ(readAll("DB_Log"), "");
}

// Calls checkAndBakupLogFile a hundred times; the results of all but the last
// must be 0, the last is returned.
int hundredthSizeCheck(LogManager& log) {
    for (int call = 1; call < 100; ++call) {
        const int result = log.checkAndBakupLogFile();
        if (result != 0) return 1000 + call;
    }
    return log.checkAndBakupLogFile();
}

TEST(LogManager, OwnFilesAreBackedUpOnEveryHundredthCallOncePastTwoMiB) {
    LogManager log(1);
    std::string oldContent;
    for (int i = 0; oldContent.size() < 2 * 1024 * 1024; ++i) oldContent += "old entry " + std::to_string(i) + "\n";
    oldContent.resize(2 * 1024 * 1024);
    vnl::test::appendToFile(ownLogPath(), oldContent);

    vnl::test::StdoutCapture capture;  // the size check prints the size
    capture.start();
    const int atLimit = hundredthSizeCheck(log);
    vnl::test::appendToFile(ownLogPath(), "+");
    oldContent += "+";
    const int pastLimit = hundredthSizeCheck(log);
    capture.stop();

    EXPECT_EQ(atLimit, 0);
    EXPECT_EQ(pastLimit, -2);
    const std::string banner =
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[backuped]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]";
    log.appendLog("after backup");
    const std::vector<std::string> lines = readLines(ownLogPath());
    ASSERT_EQ(lines.size(), 2u);
    expectEntry(lines[0], log.processTag(), banner);
    expectEntry(lines[1], log.processTag(), "after backup");

    std::vector<std::string> backups;
    for (const auto& entry : fs::directory_iterator("DB_Log")) {
        const std::string name = entry.path().filename().string();
        if (name != fs::path(ownLogPath()).filename()) backups.push_back(name);
    }
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(std::regex_match(backups[0], std::regex("db_log" + localDate(0) + R"(_\d+\.log)"))) << backups[0];
    EXPECT_EQ(readAll("DB_Log/" + backups[0]), oldContent);
}

TEST(LogManager, CleanLogFolderDeletesOldFilesOnlyFromThirtyOneOn) {
    // Today's file comes from the constructor; these join it.
    const std::vector<std::string> kept = {"db_log" + localDate(-1) + ".log", "db_log" + localDate(-2) + ".log",
                                           "a.txt", "db_log" + localDate(0) + "_1234.log"};
    const std::vector<std::string> old = {"db_log" + localDate(-3) + ".log", "db_log" + localDate(-40) + ".log",
                                          "db_logabcdefgh.log", "db_log"};
    for (std::size_t total : {30u, 31u}) {
        fs::remove_all("DB_Log");
        LogManager log(1);
        std::vector<std::string> names = kept;
        names.insert(names.end(), old.begin(), old.end());
        for (int filler = 0; names.size() + 1 < total; ++filler)
            names.push_back("db_log2999" + std::to_string(1000 + filler) + ".log");
        for (const std::string& name : names) vnl::test::writeFile("DB_Log/" + name, "x");

        EXPECT_EQ(log.cleanLogFolder(), 0);
        for (const std::string& name : names) {
            const bool isOld = std::find(old.begin(), old.end(), name) != old.end();
            EXPECT_EQ(fs::exists("DB_Log/" + name), total < 31 || !isOld) << total << " files, " << name;
        }
        EXPECT_TRUE(fs::exists(ownLogPath()));
    }
}

TEST(LogManager, CleanLogFolderWithoutFolderDoesNothing) {
    LogManager log(2);
    EXPECT_EQ(log.cleanLogFolder(), 0);
    EXPECT_FALSE(fs::exists("DB_Log"));
}

}  // namespace
