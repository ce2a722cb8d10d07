#include "VNLCommonTools/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include "support/LogFiles.h"
#include "support/StdoutCapture.h"

namespace {

namespace fs = std::filesystem;
using vnl::test::diagnosticLogPath;
using vnl::test::messageOf;
using vnl::test::readLines;
using vnl::test::writeFile;

TEST(Logger, BuiltInSettingsWriteLeveledLinesToDailyFileOnly) {
    vnl::test::StdoutCapture capture;
    capture.start();
    Logger::getInstance()->log(LOG_LEVEL_INFO, "info %d", 42);
    Logger::getInstance()->log(LOG_LEVEL_DEBUG, "debug %s", "text");
    Logger::getInstance()->log(LOG_LEVEL_ERROR, std::string("error"));
    EXPECT_EQ(capture.stop(), "");

    EXPECT_TRUE(fs::is_directory("log"));
    const std::vector<std::string> lines = readLines(diagnosticLogPath());
    ASSERT_EQ(lines.size(), 3u);
    const std::regex shape(R"(\d{4}-\d{2}-\d{2}.*\d{2}:\d{2}:\d{2},\d{3}\[(INFO|DEBUG|ERROR)\] .*)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_NE(lines[0].find("[INFO] info 42"), std::string::npos);
    EXPECT_NE(lines[1].find("[DEBUG] debug text"), std::string::npos);
    EXPECT_NE(lines[2].find("[ERROR] error"), std::string::npos);
    EXPECT_FALSE(fs::exists("reportlog.log"));
}

TEST(Logger, FormattedMessageIsCutTo1023BytesButStringFormIsNot) {
    const std::string longText(2000, 'x');
    Logger::getInstance()->log(LOG_LEVEL_INFO, "%s", longText.c_str());
    Logger::getInstance()->log(LOG_LEVEL_INFO, longText);
    const std::vector<std::string> lines = readLines(diagnosticLogPath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(messageOf(lines[0]), std::string(1023, 'x'));
    EXPECT_EQ(messageOf(lines[1]), longText);
}

TEST(Logger, LevelsOutsideZeroToTwoWriteNothing) {
    for (int level : {3, -1, 100}) {
        Logger::getInstance()->log(static_cast<LogLevel>(level), "format %d", level);
        Logger::getInstance()->log(static_cast<LogLevel>(level), std::string("string"));
    }
    Logger::getInstance()->log(LOG_LEVEL_INFO, "marker");
    const std::vector<std::string> lines = readLines(diagnosticLogPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(messageOf(lines[0]), "marker");
}

TEST(Logger, StringFormIsNotUsedAsFormat) {
    Logger::getInstance()->log(LOG_LEVEL_INFO, std::string("100% done %s %d %n"));
    const std::vector<std::string> lines = readLines(diagnosticLogPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(messageOf(lines[0]), "100% done %s %d %n");
}

TEST(Logger, ConfigFileWithoutFilenameLogsToReportLog) {
    writeFile("VNlog.conf",
              "* GLOBAL:\n"
              "    FORMAT = \"%level %msg\"\n"
              "    TO_STANDARD_OUTPUT = false\n");
    vnl::test::StdoutCapture capture;
    capture.start();
    Logger::getInstance()->log(LOG_LEVEL_INFO, "from conf");
    Logger::getInstance()->log(LOG_LEVEL_ERROR, "error from conf");
    EXPECT_EQ(capture.stop(), "");
    EXPECT_EQ(readLines("reportlog.log"), (std::vector<std::string>{"INFO from conf", "ERROR error from conf"}));
    EXPECT_FALSE(fs::exists("log"));
}

TEST(Logger, ConfigFileFilenameKeepsReportLogForLevelsItLeavesOut) {
    writeFile("VNlog.conf",
              "* GLOBAL:\n"
              "    FORMAT = \"%level %msg\"\n"
              "    TO_STANDARD_OUTPUT = false\n"
              "* ERROR:\n"
              "    FILENAME = \"errors/err.log\"\n");
    Logger::getInstance()->log(LOG_LEVEL_INFO, "info");
    Logger::getInstance()->log(LOG_LEVEL_ERROR, "error");
    EXPECT_EQ(readLines("reportlog.log"), std::vector<std::string>{"INFO info"});
    EXPECT_EQ(readLines("errors/err.log"), std::vector<std::string>{"ERROR error"});
}

TEST(Logger, ConfigFileGlobalFilenameIsUsedForEveryLevel) {
    writeFile("VNlog.conf",
              "* GLOBAL:\n"
              "    FORMAT = \"%level %msg\"\n"
              "    FILENAME = \"own.log\"\n"
              "    TO_STANDARD_OUTPUT = false\n");
    Logger::getInstance()->log(LOG_LEVEL_DEBUG, "debug");
    EXPECT_EQ(readLines("own.log"), std::vector<std::string>{"DEBUG debug"});
    EXPECT_FALSE(fs::exists("reportlog.log"));
}

TEST(Logger, ALevelTheConfigFileTurnsOffWritesNothing) {
    writeFile("VNlog.conf",
              "* GLOBAL:\n"
              "    FORMAT = \"%level %msg\"\n"
              "    FILENAME = \"own.log\"\n"
              "    ENABLED = true\n"
              "    TO_STANDARD_OUTPUT = false\n"
              "* DEBUG:\n"
              "    ENABLED = false\n");
    Logger::getInstance()->log(LOG_LEVEL_DEBUG, "debug %d", 1);
    Logger::getInstance()->log(LOG_LEVEL_DEBUG, std::string("debug 2"));
    Logger::getInstance()->log(LOG_LEVEL_INFO, "info");
    Logger::getInstance()->log(LOG_LEVEL_ERROR, std::string("error"));
    EXPECT_EQ(readLines("own.log"), (std::vector<std::string>{"INFO info", "ERROR error"}));
}

TEST(Logger, EightThreadsLoggingAtOnceLoseNoLine) {
    const int threadCount = 8;
    const int perThread = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                if (i % 2 == 0)
                    Logger::getInstance()->log(LOG_LEVEL_DEBUG, "thread %d message %d", t, i);
                else
                    Logger::getInstance()->log(LOG_LEVEL_INFO,
                                               "thread " + std::to_string(t) + " message " + std::to_string(i));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::vector<std::string> lines = readLines(diagnosticLogPath());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threadCount * perThread));
    const std::regex entry(R"(thread [0-7] message \d+)");
    for (const std::string& line : lines) ASSERT_TRUE(std::regex_match(messageOf(line), entry)) << line;
}

}  // namespace
