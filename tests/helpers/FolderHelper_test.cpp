#include "VarnelSpace/FolderHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VarnelSpace/FileHelper.h"
#include "helpers/PathFixtures.h"
#include "platform/FileFind.h"
#include "support/StdoutCapture.h"
#include "support/SystemProbe.h"
#include "support/TestDirectory.h"
#include "support/UnprivilegedChild.h"

namespace {

using VarnelSpace::FileHelper;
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
        {"C:\\", true},   {"C:", false},      {"dir", true},
        {"dir\\", true},  {dirWindows, true}, {dirWindows + "\\", true},
        {" dir ", false},  // passes the length test, looked up as handed in
        {"file", false},  {"missing", false},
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

    // A failure is a false result, never an exception out of the library.
    writeBytes("plain", 1);
    EXPECT_FALSE(FolderHelper::createDirs("plain\\below"));
}

// "\\?\" paths, and paths far over the 260 characters of plain Windows
// paths, in every folder and file helper.
TEST(FolderHelper, PrefixedAndLongPathsWorkInEveryHelper) {
    const std::string base = windowsForm(vnl::test::testDirectory());
    std::string below = "\\long";
    for (int i = 0; i < 6; ++i) below += "\\" + std::string(50, static_cast<char>('a' + i));
    for (const std::string& root : {base, "\\\\?\\" + base}) {
        const std::string folder = root + below;
        ASSERT_GT(folder.size(), 300u);
        EXPECT_TRUE(FolderHelper::createDirs(folder)) << root;
        EXPECT_TRUE(FolderHelper::FolderExists(folder));
        EXPECT_EQ(FolderHelper::createDirFolder(folder + "\\one"), 0);
        const std::string file = folder + "\\f.txt";
        char data[] = "abc";
        FileHelper::writeFile(file.c_str(), data, 3);
        EXPECT_TRUE(FileHelper::isFileExists(file));
        EXPECT_EQ(FileHelper::fileSizeByte(file), 3);
        EXPECT_EQ(FolderHelper::FilesInFolder(folder), (Names{"f.txt"}));
        EXPECT_EQ(FolderHelper::SubFolderNames(folder), (Names{"one"}));
        const unsigned dosTime = (41u << 25) | (5u << 21) | (9u << 16) | (8u << 11) | (7u << 5) | 2u;
        EXPECT_EQ(FileHelper::Directory_SetDosTime(const_cast<char*>(file.c_str()), dosTime), 1);
        long readBack = 0;
        EXPECT_EQ(FileHelper::getFileDosTime(const_cast<char*>(file.c_str()), &readBack), 1);
        EXPECT_EQ(static_cast<unsigned>(readBack), dosTime);
        EXPECT_EQ(FolderHelper::copyDir(folder, root + "\\copied"), 0);
        EXPECT_TRUE(FileHelper::isFileExists(root + "\\copied\\f.txt"));

        for (const char* name : {"long", "copied"}) {
            std::string top = root + "\\" + name;
            vnl::test::StdoutCapture capture;
            capture.start();
            const int deleted = FolderHelper::DelDir(top);
            capture.stop();
            EXPECT_EQ(deleted, 0) << top;
            EXPECT_FALSE(fs::exists(name)) << top;
        }
    }
}

TEST(FolderHelper, NormalizeFolderText) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:/a//b", "C:\\a\\b\\"},
        {"C:\\a\\\\\\b", "C:\\a\\b\\"},
        {"C:\\a\\", "C:\\a\\"},
        {"", "\\"},
        // Two leading backslashes start a share or a prefixed path.
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"//server//share/dir", "\\\\server\\share\\dir\\"},
        {"\\\\\\server\\share", "\\\\server\\share\\"},
        {"\\\\?\\C:\\a\\\\b", "\\\\?\\C:\\a\\b\\"},
        {"\\\\.\\C:\\a", "\\\\.\\C:\\a\\"},
        {"\\\\", "\\\\"},
    };
    for (const auto& [in, out] : cases) {
        std::string path = in;
        FolderHelper::folderPathStrNormalize(path);
        EXPECT_EQ(path, out) << in;
    }
}

TEST(FolderHelper, FolderOfAFilePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\"}, {"C:/a/b.txt", "C:\\a\\"}, {"b.txt", ""}, {"", ""}, {"\\\\", ""},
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

// keep/ (k.txt, inner/ (i.txt)), outside every folder a test deletes.
void makeLinkTarget() {
    fs::create_directories("keep/inner");
    writeBytes("keep/k.txt", 1);
    writeBytes("keep/inner/i.txt", 1);
}

void expectLinkTargetWhole() {
    EXPECT_TRUE(fs::exists("keep/k.txt"));
    EXPECT_TRUE(fs::exists("keep/inner/i.txt"));
}

TEST(FolderHelper, DelDirRemovesLinksInsideWithoutEnteringThem) {
    const std::string noLinks = vnl::test::whyFolderLinksCannotBeMade();
    if (!noLinks.empty()) GTEST_SKIP() << noLinks;
    makeLinkTarget();
    fs::create_directories("tree/sub");
    writeBytes("tree/sub/s.txt", 1);
    const std::string target = vnl::test::testDirectory() + "/keep";
    ASSERT_TRUE(vnl::test::makeFolderLink(target, "tree/link"));
    ASSERT_TRUE(vnl::test::makeFolderLink(target, "tree/sub/deeper"));
    std::string path = windowsForm(vnl::test::testDirectory() + "/tree");
    vnl::test::StdoutCapture capture;
    capture.start();
    const int result = FolderHelper::DelDir(path);
    capture.stop();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists("tree"));
    expectLinkTargetWhole();
}

TEST(FolderHelper, DelDirOfALinkRemovesTheLinkOnly) {
    const std::string noLinks = vnl::test::whyFolderLinksCannotBeMade();
    if (!noLinks.empty()) GTEST_SKIP() << noLinks;
    makeLinkTarget();
    ASSERT_TRUE(vnl::test::makeFolderLink(vnl::test::testDirectory() + "/keep", "link"));
    for (std::string path : {std::string("link"), std::string("link\\")}) {
        vnl::test::StdoutCapture capture;
        capture.start();
        const int result = FolderHelper::DelDir(path);
        capture.stop();
        EXPECT_EQ(result, 0) << path;
        // The target is there, so a link left behind would still exist.
        EXPECT_FALSE(fs::exists("link")) << path;
        expectLinkTargetWhole();
        ASSERT_TRUE(vnl::test::makeFolderLink(vnl::test::testDirectory() + "/keep", "link"));
    }
}

// "\\?\" and "\\.\" before a drive path name that local folder.
TEST(FolderHelper, DelDirOfAPrefixedPathDeletesTheFolderNamed) {
    for (const char* prefix : {"\\\\?\\", "\\\\.\\"}) {
        makeTree("tree");
        std::string path = prefix + windowsForm(vnl::test::testDirectory()) + "\\tree";
        vnl::test::StdoutCapture capture;
        capture.start();
        const int result = FolderHelper::DelDir(path);
        capture.stop();
        EXPECT_EQ(result, 0) << path;
        EXPECT_FALSE(fs::exists("tree")) << path;
    }
}

// The test folder's path without its drive, behind two separators: a share
// path that a mapping collapsing the separators takes for the test folder.
std::string asShare(const std::string& relativeToTest) {
    const std::string local = windowsForm(vnl::test::testDirectory()) + relativeToTest;
    return "\\\\" + local.substr(3);  // past "C:\"
}

TEST(FolderHelper, DelDirOfASharePathActsOnTheShareOrFails) {
    fs::create_directories("decoy/dir");
    writeBytes("decoy/dir/keep.txt", 1);
    const std::string share = asShare("\\decoy\\dir");
    std::string slashes = share;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    for (std::string path : {share, share + "\\", slashes, "\\\\?\\UNC\\" + share.substr(2)}) {
        vnl::test::StdoutCapture capture;
        capture.start();
        const int result = FolderHelper::DelDir(path);
        capture.stop();
        // No such server: the listing fails.
        EXPECT_EQ(result, 1) << path;
        EXPECT_TRUE(fs::exists("decoy/dir/keep.txt")) << path;
    }
}

TEST(FolderHelper, DelDirRefusesAShareRoot) {
    writeBytes("keep.txt", 1);
    // The first two names of the test folder's path as server and share.
    const std::string below = asShare("");
    const std::string shareRoot = below.substr(0, below.find('\\', below.find('\\', 2) + 1));
    const std::string server = shareRoot.substr(2);
    std::string slashes = shareRoot;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    for (std::string path : {shareRoot, shareRoot + "\\", slashes, "\\\\?\\UNC\\" + server, shareRoot + "\\x\\.."}) {
        vnl::test::StdoutCapture capture;
        capture.start();
        const int result = FolderHelper::DelDir(path);
        const std::string printed = capture.stop();
        EXPECT_EQ(result, 1) << path;
        EXPECT_NE(printed.find("refused: a root folder is never deleted!"), std::string::npos) << printed;
    }
    EXPECT_TRUE(fs::exists("keep.txt"));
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
