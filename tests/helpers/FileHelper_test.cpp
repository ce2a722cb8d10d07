#include "VarnelSpace/FileHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "helpers/PathFixtures.h"
#include "support/StdoutCapture.h"
#include "support/SystemProbe.h"
#include "support/TestDirectory.h"

namespace {

using VarnelSpace::FileHelper;
using vnl::test::localTime;
using vnl::test::windowsForm;
namespace fs = std::filesystem;

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

unsigned dosValue(int year, int month, int day, int hour, int minute, int second) {
    const unsigned date = ((year - 1980) << 9) | (month << 5) | day;
    const unsigned time = (hour << 11) | (minute << 5) | (second / 2);
    return (date << 16) | time;
}

void setWriteTime(const std::string& path, std::time_t seconds, long nanoseconds) {
    ASSERT_TRUE(vnl::test::setFileTimes(path, seconds, nanoseconds)) << path;
}

vnl::test::FileTimes timesOf(const std::string& path) {
    vnl::test::FileTimes times;
    EXPECT_TRUE(vnl::test::fileTimes(path, times)) << path;
    return times;
}

TEST(FileHelper, WriteThenReadGivesTheBytesBack) {
    char bytes[] = {'a', '\0', 'b', '\xff'};
    EXPECT_EQ(FileHelper::writeFile("data.bin", bytes, 4), 0);
    char* data = nullptr;
    int size = -7;
    ASSERT_EQ(FileHelper::readFile("data.bin", data, size), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), std::string(bytes, 4));
    delete[] data;

    // Writing again truncates; a Windows-form absolute path reaches the same file.
    char shorter[] = {'z'};
    FileHelper::writeFile(windowsForm(vnl::test::testDirectory() + "/data.bin").c_str(), shorter, 1);
    EXPECT_EQ(readText("data.bin"), "z");
}

TEST(FileHelper, ReadFileThatCannotBeOpenedFails) {
    fs::create_directory("folder");
    for (const char* path : {"missing.bin", "folder"}) {
        char marker = 'x';
        char* data = &marker;
        int size = 5;
        EXPECT_EQ(FileHelper::readFile(path, data, size), -1) << path;
        EXPECT_EQ(data, nullptr) << path;
        EXPECT_EQ(size, 0) << path;
    }
}

TEST(FileHelper, ReadFileTooLargeForAnIntFails) {
    { std::ofstream("big.bin"); }
    fs::resize_file("big.bin", static_cast<std::uintmax_t>(INT_MAX) + 1);  // sparse
    char* data = nullptr;
    int size = 1;
    EXPECT_EQ(FileHelper::readFile("big.bin", data, size), -1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST(FileHelper, WriteFileToAnUnopenablePathStillGivesZero) {
    char bytes[] = {'a'};
    EXPECT_EQ(FileHelper::writeFile("no_such_folder/x.bin", bytes, 1), 0);
    EXPECT_FALSE(fs::exists("no_such_folder"));
}

TEST(FileHelper, IsFileExistsForFilesAndFolders) {
    writeText("f.txt", "x");
    fs::create_directory("d");
    EXPECT_TRUE(FileHelper::isFileExists("f.txt"));
    EXPECT_TRUE(FileHelper::isFileExists("d"));
    EXPECT_TRUE(FileHelper::isFileExists(windowsForm(vnl::test::testDirectory()) + "\\d"));
    EXPECT_FALSE(FileHelper::isFileExists("missing"));
}

TEST(FileHelper, FileNameFromFullPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/a/b.txt", "b.txt"}, {"C:\\a\\", "a"}, {"C:\\a\\\\b.txt", "b.txt"},
        {"b.txt", "b.txt"},      {"", ""},         {"\\\\", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(FileHelper::fileNameFromFullPath(path), name) << path;
}

TEST(FileHelper, DelFileRemovesFilesOnly) {
    writeText("f.txt", "x");
    fs::create_directory("d");
    EXPECT_EQ(FileHelper::delFile("f.txt"), 0);
    EXPECT_FALSE(fs::exists("f.txt"));
    EXPECT_EQ(FileHelper::delFile("f.txt"), -1);
    EXPECT_EQ(FileHelper::delFile("d"), -1);
    EXPECT_TRUE(fs::is_directory("d"));
}

TEST(FileHelper, CopyFileReplacesContentsAndTakesTheTimeInTwoSecondSteps) {
    writeText("src.txt", "new contents");
    writeText("dst.txt", "old contents that are longer");
    const std::time_t written = localTime(2019, 7, 21, 14, 33, 47);
    setWriteTime("src.txt", written, 600000000);

    EXPECT_EQ(FileHelper::copyFile("src.txt", "dst.txt"), 0);
    // Times first: reading the copy may touch its access time.
    const vnl::test::FileTimes times = timesOf("dst.txt");
    EXPECT_EQ(times.writeSeconds, written - 1);
    EXPECT_EQ(times.writeNanoseconds, 0);
    EXPECT_EQ(times.accessSeconds, written - 1);
    EXPECT_EQ(readText("dst.txt"), "new contents");
}

TEST(FileHelper, CopyFileErrors) {
    writeText("src.txt", "x");
    struct Case {
        const char* source;
        const char* destination;
        int result;
        const char* line;
    };
    const Case cases[] = {
        {"missing.txt", "dst.txt", 1, "Error 1: Fail to open the source file.\n"},
        {"src.txt", "no_such_folder\\dst.txt", 2, "Error 2: Fail to create the new file.\n"},
    };
    for (const Case& c : cases) {
        vnl::test::StdoutCapture capture;
        capture.start();
        const int result = FileHelper::copyFile(c.source, c.destination);
        EXPECT_EQ(capture.stop(), c.line);
        EXPECT_EQ(result, c.result);
    }
    EXPECT_FALSE(fs::exists("dst.txt"));
}

TEST(FileHelper, CopyFileDateOfAMissingSourceFails) {
    writeText("dst.txt", "x");
    EXPECT_EQ(FileHelper::copyFileDate("missing.txt", "dst.txt"), 1);
    writeText("src.txt", "x");
    EXPECT_EQ(FileHelper::copyFileDate("src.txt", "missing_dst.txt"), 1);
    EXPECT_EQ(FileHelper::copyFileDate("src.txt", "dst.txt"), 0);
}

TEST(FileHelper, DosTimeRoundTripOnFilesAndFolders) {
    writeText("f.txt", "x");
    fs::create_directory("d");
    const unsigned value = dosValue(2021, 6, 15, 13, 45, 38);
    for (std::string path : {std::string("f.txt"), windowsForm(vnl::test::testDirectory() + "/d")}) {
        ASSERT_EQ(FileHelper::Directory_SetDosTime(path.data(), value), 1) << path;
        long read = 0;
        ASSERT_EQ(FileHelper::getFileDosTime(path.data(), &read), 1) << path;
        EXPECT_EQ(static_cast<unsigned long>(read), value) << path;
    }
    EXPECT_EQ(timesOf("d").writeSeconds, localTime(2021, 6, 15, 13, 45, 38));

    // A write time with odd seconds reads back cut to the two-second step.
    setWriteTime("f.txt", localTime(1999, 12, 31, 23, 59, 59), 0);
    long read = 0;
    char file[] = "f.txt";
    ASSERT_EQ(FileHelper::getFileDosTime(file, &read), 1);
    EXPECT_EQ(static_cast<unsigned long>(read), dosValue(1999, 12, 31, 23, 59, 58));
}

TEST(FileHelper, DosTimeFailures) {
    writeText("f.txt", "x");
    char file[] = "f.txt";
    char missing[] = "missing.txt";
    long read = 42;
    EXPECT_EQ(FileHelper::getFileDosTime(missing, &read), 0);
    EXPECT_EQ(read, 42);
    EXPECT_EQ(FileHelper::Directory_SetDosTime(missing, dosValue(2021, 6, 15, 13, 45, 38)), 0);
    // Month 13 is no date, nor is a day past the month's end, which must not
    // roll into the next month.
    EXPECT_EQ(FileHelper::Directory_SetDosTime(file, dosValue(2021, 13, 15, 13, 45, 38)), 0);
    EXPECT_EQ(FileHelper::Directory_SetDosTime(file, dosValue(2021, 4, 31, 12, 0, 0)), 0);
    EXPECT_EQ(FileHelper::Directory_SetDosTime(file, dosValue(2023, 2, 29, 12, 0, 0)), 0);
    EXPECT_EQ(FileHelper::getFileDosTime(file, &read), 1);
    EXPECT_NE(static_cast<unsigned>(read), dosValue(2021, 5, 1, 12, 0, 0));
    EXPECT_EQ(FileHelper::Directory_SetDosTime(file, dosValue(2024, 2, 29, 12, 0, 0)), 1);
    // Before 1980 there is no MS-DOS time.
    setWriteTime("f.txt", localTime(1975, 1, 1, 12, 0, 0), 0);
    EXPECT_EQ(FileHelper::getFileDosTime(file, &read), 0);
}

TEST(FileHelper, FileSizeByteAsDiskHelper) {
    writeText("f.txt", "12345");
    vnl::test::StdoutCapture capture;
    capture.start();
    const int size = FileHelper::fileSizeByte("f.txt");
    EXPECT_EQ(capture.stop(), "5\n");
    EXPECT_EQ(size, 5);
}

}  // namespace
