// A commit that runs out of room fails with a code and a message, is rolled
// back, and leaves every row committed before; once there is room again the
// same session commits.

#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "faults/FaultSupport.h"
#include "support/SqliteProbe.h"
#include "support/TestDirectory.h"

using namespace VarnelSpace;
using namespace vnl::faults;
using vnl::test::queryFile;

namespace {

constexpr int kStoredRows = 50;
constexpr int kBigBatch = 20000;

std::vector<std::string> storedLabels(int count) {
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) labels.push_back("label " + std::to_string(i));
    return labels;
}

class FullDisk : public ::testing::Test {
protected:
    VNLSession* openWithStoredRows(const std::string& path) {
        VNLSession* session = nullptr;
        EXPECT_EQ(service.createSession(path, session).code, 0);
        if (session == nullptr) return nullptr;
        EXPECT_EQ(createTable(session, "Rows", {{"Seq", 1}, {"Label", 2}}).code, 0);
        queueRows(session, 0, kStoredRows);
        EXPECT_EQ(quietCommit(session).code, 0);
        return session;
    }

    // The big batch fails for want of room; the stored rows stay, read through the session.
    void expectFullAndRolledBack(VNLSession* session) {
        queueRows(session, kStoredRows, kBigBatch);
        ResultMsg full = quietCommit(session);
        EXPECT_EQ(full.code, SQLITE_FULL);
        EXPECT_EQ(full.message.rfind("database or disk is full SQL:insert into Rows", 0), 0u)
            << utf8(full.message.substr(0, 200));
        EXPECT_EQ(session->state(), 2);
        std::vector<std::string> labels;
        EXPECT_EQ(readRows(session, "Rows", labels).code, 0);
        EXPECT_EQ(labels, storedLabels(kStoredRows));
        EXPECT_EQ(integrityCheck(session), "ok");
    }

    VNLService service;
};

TEST_F(FullDisk, PageLimitReachedDuringCommit) {
    VNLSession* session = openWithStoredRows("rows.db");
    ASSERT_NE(session, nullptr);
    // The file may grow by two pages only.
    QueryResult pages = libraryQuery(session, "PRAGMA page_count", 1);
    ASSERT_EQ(pages.result.code, 0);
    const int limit = std::stoi(pages.rows.at(0).at(0)) + 2;
    ASSERT_EQ(session->connection()->executeSql("PRAGMA max_page_count = " + std::to_string(limit)).code, 0);

    expectFullAndRolledBack(session);

    // A batch that fits still goes in.
    queueRows(session, kStoredRows, 1);
    EXPECT_EQ(quietCommit(session).code, 0);
    delete session;
    EXPECT_EQ(queryFile("rows.db", "select count(*) from Rows")[0][0], std::to_string(kStoredRows + 1));
}

// A small file system of its own, filled up to the last byte. On Linux the
// test mounts it; on Windows the test run has mounted one from Linux and
// shows it as drive S: (tests/faults/small_disk.sh), emptied here first.
class SmallFileSystem {
public:
#ifdef _WIN32
    explicit SmallFileSystem(const std::string&) : _dir("S:") {
        std::error_code error;
        _mounted = std::filesystem::is_directory("S:\\", error);
        if (!_mounted) _why = "no drive S: (the test run mounts it as root)";
        for (const char* name : {"rows.db", "rows.db-journal", "filler"}) std::filesystem::remove(path(name), error);
    }
#else
    explicit SmallFileSystem(const std::string& dir) : _dir(dir) {
        std::filesystem::create_directory(dir);
        if (::mount("vnl-full", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") == 0) {
            _mounted = true;
        } else {
            _why = std::strerror(errno);
        }
    }
    ~SmallFileSystem() {
        if (_mounted) ::umount2(_dir.c_str(), MNT_DETACH);
    }
#endif
    bool mounted() const { return _mounted; }
    const std::string& why() const { return _why; }
    std::string path(const std::string& name) const { return _dir + "/" + name; }

    // Writes a filler file until no byte more fits.
    void fill() {
        std::FILE* filler = std::fopen(path("filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
        while (std::fwrite("f", 1, 1, filler) == 1) {}
        std::fclose(filler);
    }
    void makeRoom() { std::filesystem::remove(path("filler")); }

private:
    std::string _dir;
    bool _mounted = false;
    std::string _why;
};

TEST_F(FullDisk, FileSystemWithoutRoomDuringCommit) {
    SmallFileSystem disk(vnl::test::testDirectory() + "/small");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.why();

    const std::string file = disk.path("rows.db");
    VNLSession* session = openWithStoredRows(file);
    ASSERT_NE(session, nullptr);
    disk.fill();
    expectFullAndRolledBack(session);

    disk.makeRoom();
    queueRows(session, kStoredRows, 1);
    ResultMsg again = quietCommit(session);
    EXPECT_EQ(again.code, 0) << utf8(again.message);
    delete session;
    EXPECT_EQ(queryFile(file, "select count(*) from Rows")[0][0], std::to_string(kStoredRows + 1));
    EXPECT_EQ(queryFile(file, "PRAGMA integrity_check")[0][0], "ok");
}

}  // namespace
