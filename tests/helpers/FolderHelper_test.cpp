#include "VarnelSpace/FolderHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/PathFixtures.h"
#include "platform/FileFind.h"
#include "support/StdoutCapture.h"
#include "support/SystemProbe.h"
#include "support/TestDirectory.h"
#include "support/UnprivilegedChild.h"

namespace {

using VarnelSpace::FolderHelper;
using vnl::test::windowsForm;
using vnl::test::writeBytes;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// tree/ holding b.txt, a.txt, sub/ (c.txt, deeper/ (d.txt)) and empty/.
void makeTree(const std::string& root) {
    fs::create_directories(root + "/sub/deeper");
    fs::create_directories(root + "/empty");
    writeBytes(root + "/b.txt", 2);
    writeBytes(root + "/a.txt", 1);
    writeBytes(root + "/sub/c.txt", 3);
    writeBytes(root + "/sub/deeper/d.txt", 4);
}

TEST(FolderHelper, ListingGivesSelfAndParentFirstThenSortedEntries) {
    makeTree("tree");
    std::vector<vnl::platform::FindEntry> entries;
    ASSERT_TRUE(vnl::platform::findEntries("tree\\*.*", entries));
    Names names;
    for (const auto& entry : entries) names.push_back(entry.name);
    EXPECT_EQ(names, (Names{".", "..", "a.txt", "b.txt", "empty", "sub"}));
    EXPECT_EQ(entries[0].attributes, vnl::platform::kAttributeDirectory);
    EXPECT_EQ(entries[5].attributes, vnl::platform::kAttributeDirectory);
    EXPECT_EQ(entries[3].attributes & vnl::platform::kAttributeDirectory, 0u);
    EXPECT_EQ(entries[3].size, 2u);

    EXPECT_FALSE(vnl::platform::findEntries("missing\\*.*", entries));
    EXPECT_TRUE(entries.empty());
}

TEST(FolderHelper, SubFoldersAndFiles) {
    makeTree("tree");
    EXPECT_EQ(FolderHelper::SubFolderNames("tree"), (Names{"empty", "sub"}));
    EXPECT_EQ(FolderHelper::SubFolderNames("tree\\"), (Names{"empty", "sub"}));
    EXPECT_EQ(FolderHelper::FilesInFolder("tree"), (Names{"a.txt", "b.txt"}));
    EXPECT_EQ(FolderHelper::FilesInFolder(windowsForm(vnl::test::testDirectory()) + "\\tree\\sub"), (Names{"c.txt"}));
    EXPECT_TRUE(FolderHelper::FilesInFolder("ab").empty());  // shorter than 3 characters
    EXPECT_TRUE(FolderHelper::SubFolderNames("missing").empty());

    Names paths{"kept"};
    FolderHelper::SubFolderPathsR("tree", paths);
    EXPECT_EQ(paths, (Names{"kept", "tree\\empty", "tree\\sub", "tree\\sub\\deeper"}));
}

TEST(FolderHelper, FolderExists) {
    fs::create_directory("dir");
    writeBytes("file", 1);
    const std::string dirWindows = windowsForm(vnl::test::testDirectory() + "/dir");
    const std::pair<std::string, bool> cases[] = {
        {"C:\\", true},
        {"C:", false},
        {"dir", true},
        {"dir\\", true},
        {dirWindows, true},
        {dirWindows + "\\", true},
        {" dir ", false},  // passes the length test, looked up as handed in
        {"file", false},
        {"missing", false},
    };
    for (const auto& [path, exists] : cases) EXPECT_EQ(FolderHelper::FolderExists(path), exists) << '"' << path << '"';
}

TEST(FolderHelper, CreateDirFolderAndCreateDirs) {
    fs::create_directory("old");
    EXPECT_EQ(FolderHelper::createDirFolder("old"), 1);
    EXPECT_EQ(FolderHelper::createDirFolder("old\\new"), 0);
    EXPECT_TRUE(fs::is_directory("old/new"));
    EXPECT_EQ(FolderHelper::createDirFolder("a\\b\\c"), -1);
    EXPECT_FALSE(fs::exists("a"));

    EXPECT_TRUE(FolderHelper::createDirs("a\\b\\c"));
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    EXPECT_TRUE(FolderHelper::createDirs("a\\b\\c"));

    writeBytes("plain", 1);
    EXPECT_THROW(FolderHelper::createDirs("plain\\below"), fs::filesystem_error);
}

TEST(FolderHelper, NormalizeFolderText) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/a//b", "C:\\a\\b\\"},
        {"C:\\a\\\\\\b", "C:\\a\\b\\"},
        {"C:\\a\\", "C:\\a\\"},
        {"", "\\"},
    };
    for (const auto& [in, out] : cases) {
        std::string path = in;
        FolderHelper::folderPathStrNormalize(path);
        EXPECT_EQ(path, out) << in;
    }
}

TEST(FolderHelper, FolderOfAFilePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\"},
        {"C:/a/b.txt", "C:\\a\\"},
        {"b.txt", ""},
        {"", ""},
        {"\\\\", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FolderHelper::folderPathFromFileFullPathStr(in), out) << in;
}

TEST(FolderHelper, FolderOfAPathOnDisk) {
    makeTree("tree");
    vnl::test::StdoutCapture capture;
    capture.start();
    const std::string ofFolder = FolderHelper::folderPathFromFullPath("tree/sub");
    const std::string ofFile = FolderHelper::folderPathFromFullPath("tree/sub/c.txt");
    const std::string ofMissing = FolderHelper::folderPathFromFullPath("tree/none.txt");
    const std::string lines = capture.stop();
    EXPECT_EQ(ofFolder, "tree/sub");
    EXPECT_EQ(ofFile, "tree\\sub\\");
    EXPECT_EQ(ofMissing, "");
    EXPECT_EQ(lines, "it's a directory\nit's a file\nerror, doesn't exist\n");
}

TEST(FolderHelper, DelDirRemovesEverythingWithItsLines) {
    makeTree("tree");
    std::string path = "tree";
    vnl::test::StdoutCapture capture;
    capture.start();
    const int result = FolderHelper::DelDir(path);
    const std::string lines = capture.stop();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(path, "tree");
    EXPECT_FALSE(fs::exists("tree"));
    EXPECT_EQ(lines,
              "删除文件: tree\\\\a.txt\n"
              "删除文件: tree\\\\b.txt\n"
              "删除目录: tree\\empty\\\n"
              "删除文件: tree\\sub\\\\c.txt\n"
              "删除文件: tree\\sub\\deeper\\\\d.txt\n"
              "删除目录: tree\\sub\\deeper\\\n"
              "删除目录: tree\\sub\\\n"
              "删除目录: tree\\\n");
}

TEST(FolderHelper, DelDirRemovesALinkNotItsTarget) {
    fs::create_directories("keep");
    writeBytes("keep/k.txt", 1);
    fs::create_directories("tree");
    ASSERT_TRUE(vnl::test::makeFolderLink(vnl::test::testDirectory() + "/keep", "tree/link"));
    std::string path = windowsForm(vnl::test::testDirectory() + "/tree");
    vnl::test::StdoutCapture capture;
    capture.start();
    const int result = FolderHelper::DelDir(path);
    capture.stop();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists("tree"));
    EXPECT_TRUE(fs::exists("keep/k.txt"));
}

TEST(FolderHelper, DelDirOfAMissingFolder) {
    std::string path = "missing";
    vnl::test::StdoutCapture capture;
    capture.start();
    const int result = FolderHelper::DelDir(path);
    EXPECT_EQ(capture.stop(), "missing\\read first file fail! Maybe this file doesn't exist!\n");
    EXPECT_EQ(result, 1);
}

TEST(FolderHelper, DelDirNeverDeletesARoot) {
    for (std::string path : {std::string(""), std::string("\\"), std::string("C:\\"), std::string("/")}) {
        vnl::test::StdoutCapture capture;
        capture.start();
        const int result = FolderHelper::DelDir(path);
        std::string printed = capture.stop();
        EXPECT_EQ(result, 1) << path;
        EXPECT_NE(printed.find("refused: a root folder is never deleted!"), std::string::npos) << printed;
    }
    EXPECT_TRUE(fs::exists("/tmp"));
}

TEST(FolderHelper, DelDirCountsFailedRemovals) {
    // Windows has no unprivileged user to run it as.
    const std::string unbound = vnl::test::whyPermissionCasesCannotRun();
    if (!unbound.empty()) GTEST_SKIP() << unbound;
    // Folder permissions do not bind root: the tree is made and removed by
    // an unprivileged user.
    const std::string result = vnl::test::runUnprivileged([] {
        fs::create_directories("tree/locked");
        writeBytes("tree/locked/f.txt", 1);
        fs::permissions("tree/locked", fs::perms::owner_read | fs::perms::owner_exec);
        std::string path = "tree";
        vnl::test::StdoutCapture capture;
        capture.start();
        const int removed = FolderHelper::DelDir(path);
        capture.stop();
        fs::permissions("tree/locked", fs::perms::owner_all);
        return std::to_string(removed);
    });
    // The file, its folder and the top folder stay.
    EXPECT_EQ(result, "-3");
    EXPECT_TRUE(fs::exists("tree/locked/f.txt"));
}

TEST(FolderHelper, CopyDirCopiesTheTreeWithTimeStamps) {
    makeTree("src");
    const std::time_t written = vnl::test::localTime(2018, 5, 9, 8, 7, 5);
    ASSERT_TRUE(vnl::test::setFileTimes("src/sub/deeper/d.txt", written, 0));

    const std::string base = windowsForm(vnl::test::testDirectory());
    EXPECT_EQ(FolderHelper::copyDir(base + "\\src", base + "\\copy"), 0);
    for (const char* file : {"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt"}) {
        EXPECT_EQ(fs::file_size(std::string("copy/") + file), fs::file_size(std::string("src/") + file)) << file;
    }
    EXPECT_TRUE(fs::is_directory("copy/empty"));
    vnl::test::FileTimes times;
    ASSERT_TRUE(vnl::test::fileTimes("copy/sub/deeper/d.txt", times));
    EXPECT_EQ(times.writeSeconds, written - 1);  // 5 seconds become 4
}

TEST(FolderHelper, CopyDirIntoItsOwnSubfolderIsRefused) {
    makeTree("src");
    EXPECT_EQ(FolderHelper::copyDir("src", "src\\inner"), 11);
    // The test is textual: "srcx" contains "src".
    EXPECT_EQ(FolderHelper::copyDir("src", "srcx"), 11);
    EXPECT_FALSE(fs::exists("src/inner"));
    EXPECT_FALSE(fs::exists("srcx"));
}

TEST(FolderHelper, CopyDirFailures) {
    EXPECT_EQ(FolderHelper::copyDir("missing", "dest"), 3);
    EXPECT_TRUE(fs::is_directory("dest"));

    // A destination file that cannot be created stops the copy with 1, a
    // subfolder that fails with 2.
    makeTree("src");
    fs::create_directories("out/a.txt");
    vnl::test::StdoutCapture capture;
    capture.start();
    EXPECT_EQ(FolderHelper::copyDir("src", "out"), 1);
    EXPECT_EQ(capture.stop(), "Error 2: Fail to create the new file.\n");

    fs::create_directories("out2/sub");
    fs::create_directories("out2/sub/c.txt");
    fs::remove_all("src/a.txt");
    fs::remove_all("src/b.txt");
    capture.start();
    EXPECT_EQ(FolderHelper::copyDir("src", "out2"), 2);
    capture.stop();
}

TEST(FolderHelper, CopyDirBuildsLongEntryPaths) {
    std::string deep = "src";
    for (int i = 0; i < 6; ++i) deep += "/" + std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep);
    writeBytes(deep + "/f.txt", 7);
    EXPECT_EQ(FolderHelper::copyDir("src", "dst"), 0);
    std::string copied = deep;
    copied.replace(0, 3, "dst");
    EXPECT_EQ(fs::file_size(copied + "/f.txt"), 7u);
}

}  // namespace
