#include "VarnelSpace/DiskHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "helpers/PathFixtures.h"
#include "support/StdoutCapture.h"
#include "support/SystemProbe.h"
#include "support/TestDirectory.h"

namespace {

using VarnelSpace::DiskHelper;
using VarnelSpace::ResultMsg;
using vnl::test::printedBy;
using vnl::test::windowsForm;
using vnl::test::writeBytes;
namespace fs = std::filesystem;

// Free kilobytes of the system's root, asked of the system directly.
double rootFreeK() {
    const double free = vnl::test::freeKilobytes(vnl::test::systemRoot());
    EXPECT_GE(free, 0);
    return free;
}

TEST(DiskHelper, FileSizeByte) {
    writeBytes("empty", 0);
    writeBytes("five", 5);
    fs::create_directory("folder");
    struct Case {
        const char* path;
        int size;
        const char* line;
    };
    const Case cases[] = {{"missing", 0, ""}, {"folder", 0, ""}, {"empty", 0, "0\n"}, {"five", 5, "5\n"}};
    for (const Case& c : cases) {
        int size = -1;
        EXPECT_EQ(printedBy([&] { size = DiskHelper::fileSizeByte(c.path); }), c.line) << c.path;
        EXPECT_EQ(size, c.size) << c.path;
    }
}

TEST(DiskHelper, FileSizeByteSaturatesAtTheLargestInt) {
    { std::ofstream("big"); }
    fs::resize_file("big", 5ull << 30);  // sparse
    int size = 0;
    EXPECT_EQ(printedBy([&] { size = DiskHelper::fileSizeByte("big"); }), std::to_string(INT_MAX) + "\n");
    EXPECT_EQ(size, INT_MAX);
}

TEST(DiskHelper, FolderSizeKAddsTheTreeToTheTotal) {
    fs::create_directories("tree/sub");
    writeBytes("tree/a", 1500);
    writeBytes("tree/b", 548);
    writeBytes("tree/sub/c", 1024);
    double total = 10;
    EXPECT_EQ(DiskHelper::folderSizeK("tree", total), 0);
    EXPECT_DOUBLE_EQ(total, 13);
    EXPECT_EQ(DiskHelper::folderSizeK(windowsForm(vnl::test::testDirectory()) + "\\tree\\", total), 0);
    EXPECT_DOUBLE_EQ(total, 16);

    EXPECT_EQ(DiskHelper::folderSizeK(" ab ", total), 1);
    EXPECT_EQ(DiskHelper::folderSizeK("missing", total), 0);
    EXPECT_DOUBLE_EQ(total, 16);
}

TEST(DiskHelper, FolderSizeKCountsPast32Bits) {
    fs::create_directory("tree");
    { std::ofstream("tree/big"); }
    fs::resize_file("tree/big", 5ull << 30);  // sparse
    double total = 0;
    DiskHelper::folderSizeK("tree", total);
    EXPECT_DOUBLE_EQ(total, 5.0 * 1024 * 1024);
}

TEST(DiskHelper, FreeSpaceOfADriveIsWhatTheSystemReports) {
    const double tolerance = 64 * 1024;  // KiB; free space moves while the test runs
    EXPECT_NEAR(DiskHelper::getDiskFreeSpaceK("C"), rootFreeK(), tolerance);
    EXPECT_EQ(DiskHelper::getDiskFreeSpaceK("no-such-volume"), -1);
}

TEST(DiskHelper, IsDiskEnoughBySize) {
    ResultMsg r = DiskHelper::isDiskEnough("relative\\path", 1);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.message, "路径格式不正确!");

    r = DiskHelper::isDiskEnough("C:\\tmp", 1);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.message, "");

    r = DiskHelper::isDiskEnough("C:\\tmp", rootFreeK() * 1000);
    EXPECT_EQ(r.code, 1);
    const std::string head = "C盘(目标磁盘)空间不够. 目标磁盘剩余：";
    ASSERT_GT(r.message.size(), head.size() + 1);
    EXPECT_EQ(r.message.substr(0, head.size()), head);
    EXPECT_EQ(r.message.back(), 'k');
    const double reported = std::stod(r.message.substr(head.size()));
    EXPECT_NEAR(reported, rootFreeK(), 64 * 1024);
}

TEST(DiskHelper, IsDiskEnoughByPaths) {
    fs::create_directory("folder");
    writeBytes("folder/f", 2048);
    ResultMsg r;
    EXPECT_EQ(printedBy([&] { r = DiskHelper::isDiskEnough("missing", "C:\\tmp"); }),
              "error, doesn't exist\nerror, doesn't exist\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.message, "路径不合理");

    EXPECT_EQ(printedBy([&] { r = DiskHelper::isDiskEnough("folder", "C:\\tmp"); }), "it's a folder\nit's a folder\n");
    EXPECT_EQ(r.code, 0);

    EXPECT_EQ(printedBy([&] { r = DiskHelper::isDiskEnough("folder/f", "C:\\tmp"); }), "it's a file\n2048\n");
    EXPECT_EQ(r.code, 0);

    EXPECT_EQ(printedBy([&] { r = DiskHelper::isDiskEnough("folder/f", "tmp"); }), "it's a file\n2048\n");
    EXPECT_EQ(r.message, "路径格式不正确!");
}

TEST(DiskHelper, PathTypeOnDisk) {
    fs::create_directory("folder");
    writeBytes("file", 1);
    struct Case {
        std::string path;
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"missing", -1, "error, doesn't exist\n"},
        {"folder", 0, "it's a folder\n"},
        {windowsForm(vnl::test::testDirectory()) + "\\folder", 0, "it's a folder\n"},
        {"file", 1, "it's a file\n"},
        {vnl::test::nullDevice(), 2, "not file not directory\n"},
    };
    for (const Case& c : cases) {
        if (c.path.empty()) continue;  // no such path on this system
        ResultMsg r;
        EXPECT_EQ(printedBy([&] { r = DiskHelper::pathType_Existed(c.path); }), c.line) << c.path;
        EXPECT_EQ(r.code, c.code) << c.path;
        EXPECT_EQ(r.message, "") << c.path;
    }
}

TEST(DiskHelper, PathTypeByText) {
    const struct {
        const char* path;
        int code;
        const char* message;
    } cases[] = {
        {"C:\\a\\b.txt", 1, "file"}, {"C:/a/b.txt", 1, "file"},        {"C:\\a\\b", 0, "folder"},
        {"C:\\a.b\\c", 0, "folder"}, {"a\\b.txt", -1, "路径格式错误"}, {"C:\\a:b", -1, "路径格式错误"},
    };
    for (const auto& c : cases) {
        std::string lines;
        ResultMsg r;
        EXPECT_EQ(printedBy([&] { r = DiskHelper::pathType(c.path); }), "") << c.path;
        EXPECT_EQ(r.code, c.code) << c.path;
        EXPECT_EQ(r.message, c.message) << c.path;
    }
}

TEST(DiskHelper, CheckProcessNamesTheRunningExecutable) {
    std::string path = "old";
    std::string name = "old";
    DiskHelper::CheckProcess(path, name);
    const std::string expected = vnl::test::runningExecutable();
    EXPECT_EQ(path, expected);
    EXPECT_EQ(name, expected.substr(expected.find_last_of("/\\") + 1));
}

}  // namespace
