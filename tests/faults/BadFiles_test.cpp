// Files the library cannot use as asked: read-only files and folders, files
// that are no database, damaged pages, a file another connection holds. The
// operation that meets the fault reports it with a code and a message, and
// nothing already stored is lost.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "faults/ChildProcess.h"
#include "faults/FaultSupport.h"
#include "support/SqliteProbe.h"
#include "support/SystemProbe.h"
#include "support/TestDirectory.h"
#include "support/UnprivilegedChild.h"

using namespace VarnelSpace;
using namespace vnl::faults;
using vnl::test::queryFile;

namespace {

const std::vector<std::string> kStored = {"label 0", "label 1", "label 2"};

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class BadFiles : public ::testing::Test {
protected:
    // A file with table Rows holding the three stored rows.
    void makeStoredFile(const std::string& path) {
        VNLSession* session = nullptr;
        ASSERT_EQ(service.createSession(path, session).code, 0);
        ASSERT_EQ(createTable(session, "Rows", {{"Seq", 1}, {"Label", 2}}).code, 0);
        queueRows(session, 0, 3);
        ASSERT_EQ(quietCommit(session).code, 0);
        delete session;
    }

    void expectStored(const std::string& path) {
        vnl::test::Rows rows = queryFile(path, "select Label from Rows order by ID");
        std::vector<std::string> labels;
        for (const auto& row : rows) labels.push_back(row[0]);
        EXPECT_EQ(labels, kStored);
    }

    // Runs work as an unprivileged user where the tests run as root, so
    // that permission bits bind; the results come back one per line.
    // Windows has no such user here: the tests skip first.
    std::vector<ResultMsg> asUnprivileged(const std::function<std::vector<ResultMsg>()>& work) {
        std::string text = vnl::test::runUnprivileged([&] {
            std::string lines;
            for (const ResultMsg& r : work()) lines += encodeResult(r) + "\n";
            return lines;
        });
        std::vector<ResultMsg> results;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) results.push_back(decodeResult(line));
        return results;
    }

    VNLService service;
};

// Reads the stored rows and tries to commit one more; both results, plus the labels read.
std::vector<ResultMsg> readThenWrite(VNLService& service, const std::string& path) {
    VNLSession* session = nullptr;
    ResultMsg opened = service.createSession(path, session);
    if (session == nullptr) return {opened};
    std::vector<std::string> labels;
    ResultMsg read = readRows(session, "Rows", labels);
    queueRows(session, 3, 1);
    ResultMsg written = quietCommit(session);
    delete session;
    std::string joined;
    for (const std::string& l : labels) joined += l + ";";
    return {opened, read, ResultMsg{0, joined}, written};
}

TEST_F(BadFiles, ReadOnlyFileReadsButRefusesTheCommit) {
    const std::string unbound = vnl::test::whyPermissionCasesCannotRun();
    if (!unbound.empty()) GTEST_SKIP() << unbound;
    makeStoredFile("rows.db");
    ::chmod("rows.db", 0444);
    std::vector<ResultMsg> r = asUnprivileged([&] { return readThenWrite(service, "rows.db"); });
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].code, 0);
    EXPECT_EQ(r[1].code, 0);
    EXPECT_EQ(r[2].message, "label 0;label 1;label 2;");
    EXPECT_EQ(r[3].code, SQLITE_READONLY);
    EXPECT_EQ(r[3].message.rfind("attempt to write a readonly database SQL:insert into Rows", 0), 0u)
        << utf8(r[3].message);
    expectStored("rows.db");
}

TEST_F(BadFiles, ReadOnlyFolderRefusesNewFilesAndCommits) {
    const std::string unbound = vnl::test::whyPermissionCasesCannotRun();
    if (!unbound.empty()) GTEST_SKIP() << unbound;
    std::filesystem::create_directory("ro");
    makeStoredFile("ro/rows.db");
    ::chmod("ro/rows.db", 0666);
    ::chmod("ro", 0555);
    std::vector<ResultMsg> r = asUnprivileged([&] {
        std::vector<ResultMsg> results = readThenWrite(service, "ro/rows.db");
        VNLSession* fresh = nullptr;
        results.push_back(service.createSession("ro/new.db", fresh));
        results.push_back(ResultMsg{fresh == nullptr ? 0 : 1, ""});
        delete fresh;
        return results;
    });
    ::chmod("ro", 0755);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[1].code, 0);
    EXPECT_EQ(r[2].message, "label 0;label 1;label 2;");
    // The rollback journal cannot be made beside the file: SQLite then
    // treats the file as read-only.
    EXPECT_EQ(r[3].code, SQLITE_READONLY);
    EXPECT_EQ(r[3].message.rfind("attempt to write a readonly database SQL:insert into Rows", 0), 0u)
        << utf8(r[3].message);
    EXPECT_EQ(r[4].code, SQLITE_CANTOPEN);
    EXPECT_EQ(r[4].message, " pConnProvider1->createConnection() 失败");
    EXPECT_EQ(r[5].code, 0) << "no session is handed out";
    EXPECT_FALSE(std::filesystem::exists("ro/new.db"));
    expectStored("ro/rows.db");
}

TEST_F(BadFiles, FileThatIsNoDatabaseFailsEveryOperationAndStaysAsItWas) {
    {
        std::ofstream junk("junk.db", std::ios::binary);
        for (int i = 0; i < 200; ++i) junk << "this is a text file, line " << i << "\n";
    }
    const std::string before = fileBytes("junk.db");
    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession("junk.db", session).code, 0);

    IEntityModel info;
    InstanceDataManager data(session, 0);
    ResultMsg read = data.getEntityModelInstanceInfo(info);
    EXPECT_EQ(read.code, SQLITE_NOTADB);
    EXPECT_EQ(read.message, "file is not a database");

    MetaDataManager catalogue(session);
    std::list<MEntityModel> models;
    ResultMsg listed = catalogue.getEntityModelList(models);
    EXPECT_EQ(listed.code, SQLITE_NOTADB);
    EXPECT_EQ(listed.message, "file is not a database");

    queueRows(session, 0, 1);
    ResultMsg written = quietCommit(session);
    EXPECT_EQ(written.code, SQLITE_NOTADB);
    EXPECT_EQ(written.message.rfind("file is not a database SQL:insert into Rows", 0), 0u) << utf8(written.message);
    delete session;
    EXPECT_EQ(fileBytes("junk.db"), before);
}

TEST_F(BadFiles, ValueWithANulByteFailsItsWholeBatch) {
    makeStoredFile("rows.db");
    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession("rows.db", session).code, 0);
    queueRows(session, 3, 2);
    InstanceDataManager data(session, 0);
    data.addITableData(vnl::test::makeRow("Rows", {{"Seq", 1, "5"}, {"Label", 2, std::string("cut\0off", 7)}}), 0);
    ResultMsg written = quietCommit(session);
    EXPECT_EQ(written.code, SQLITE_MISUSE);
    EXPECT_EQ(written.message.rfind("SQL text holds a NUL byte SQL:insert into Rows", 0), 0u) << utf8(written.message);
    delete session;
    expectStored("rows.db");
}

TEST_F(BadFiles, DamagedPagesFailTheirTableAndKeepTheOthers) {
    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession("damaged.db", session).code, 0);
    ASSERT_EQ(createTable(session, "Rows", {{"Seq", 1}, {"Label", 2}}).code, 0);
    ASSERT_EQ(createTable(session, "Other", {{"Seq", 1}, {"Label", 2}}).code, 0);
    queueRows(session, 0, 3);
    InstanceDataManager data(session, 0);
    for (int i = 0; i < 300; ++i) {
        data.addITableData(
            vnl::test::makeRow("Other", {{"Seq", 1, std::to_string(i)}, {"Label", 2, std::string(100, 'x')}}), 0);
    }
    ASSERT_EQ(quietCommit(session).code, 0);
    delete session;

    // Overwrites the root page of table Other (a page of its tree).
    const int pageSize = std::stoi(queryFile("damaged.db", "PRAGMA page_size")[0][0]);
    const int root =
        std::stoi(queryFile("damaged.db", "select rootpage from sqlite_master where name = 'Other'")[0][0]);
    {
        std::fstream file("damaged.db", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
        const std::string garbage(pageSize, '\x5a');
        file.write(garbage.data(), pageSize);
    }

    ASSERT_EQ(service.createSession("damaged.db", session).code, 0);
    EXPECT_NE(integrityCheck(session), "ok");
    std::vector<std::string> labels;
    ResultMsg damaged = readRows(session, "Other", labels);
    // A failing step must not read as the end of the rows.
    EXPECT_EQ(damaged.code, SQLITE_CORRUPT) << labels.size() << " rows read";
    EXPECT_EQ(damaged.message, "database disk image is malformed");

    data._pSession = session;
    data.addITableData(vnl::test::makeRow("Other", {{"Seq", 1, "1000"}, {"Label", 2, "more"}}), 0);
    ResultMsg written = quietCommit(session);
    EXPECT_EQ(written.code, SQLITE_CORRUPT);
    EXPECT_EQ(written.message.rfind("database disk image is malformed SQL:insert into Other", 0), 0u)
        << utf8(written.message);

    labels.clear();
    EXPECT_EQ(readRows(session, "Rows", labels).code, 0);
    EXPECT_EQ(labels, kStored);
    delete session;
}

// Another process that holds rows.db in a transaction begun with begin
// (for instance "BEGIN IMMEDIATE") and a row of its own, until release().
#ifdef _WIN32
// Windows cannot fork: fault_child holds the file until it is killed, which
// ends its transaction as a rollback would.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& begin)
        : _holder({"hold", "rows.db", begin}, vnl::test::testDirectory(), {}, true),
          _holding(_holder.waitForNotice(std::chrono::seconds(60))) {}
    ~OtherWriter() { release(); }
    bool holding() const { return _holding; }
    void release() {
        if (_released) return;
        _holder.kill();
        _holder.wait();
        _released = true;
    }

private:
    HelperProcess _holder;
    bool _holding = false;
    bool _released = false;
};
#else
class OtherWriter {
public:
    explicit OtherWriter(const std::string& begin) {
        if (::pipe(_toHolder) != 0 || ::pipe(_fromHolder) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            sqlite3* db = nullptr;
            sqlite3_open("rows.db", &db);
            const std::string sql = begin + "; insert into Rows(Seq, Label) values(99, 'other writer');";
            char byte = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
            (void)!::write(_fromHolder[1], &byte, 1);
            (void)!::read(_toHolder[0], &byte, 1);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        char ready = 0;
        _holding = ::read(_fromHolder[0], &ready, 1) == 1 && ready == 'y';
    }
    ~OtherWriter() { release(); }
    bool holding() const { return _holding; }
    void release() {
        if (_pid <= 0) return;
        char go = 'g';
        (void)!::write(_toHolder[1], &go, 1);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
        for (int fd : {_toHolder[0], _toHolder[1], _fromHolder[0], _fromHolder[1]}) ::close(fd);
    }

private:
    int _toHolder[2] = {-1, -1};
    int _fromHolder[2] = {-1, -1};
    pid_t _pid = -1;
    bool _holding = false;
};
#endif

TEST_F(BadFiles, FileHeldByAnotherWriterWaitsForTheBusyTimeoutThenFails) {
    makeStoredFile("rows.db");
    OtherWriter other("BEGIN IMMEDIATE");
    ASSERT_TRUE(other.holding());

    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession("rows.db", session).code, 0);
    std::vector<std::string> labels;
    EXPECT_EQ(readRows(session, "Rows", labels).code, 0) << "readers are not held up by a writer";
    EXPECT_EQ(labels, kStored);

    queueRows(session, 3, 1);
    const auto started = std::chrono::steady_clock::now();
    ResultMsg written = quietCommit(session);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(written.code, SQLITE_BUSY);
    EXPECT_EQ(written.message.rfind("database is locked SQL:insert into Rows", 0), 0u) << utf8(written.message);
    EXPECT_GE(waited, std::chrono::milliseconds(4500)) << "the busy timeout is waited out";

    // Once the other writer is gone, the same session commits again.
    other.release();
    queueRows(session, 3, 1);
    ResultMsg retried = quietCommit(session);
    EXPECT_EQ(retried.code, 0) << utf8(retried.message);
    delete session;
    vnl::test::Rows rows = queryFile("rows.db", "select Label from Rows order by ID");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][0], "label 3");
}

TEST_F(BadFiles, ReadOfAFileHeldExclusivelyFailsAfterTheBusyTimeout) {
    makeStoredFile("rows.db");
    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession("rows.db", session).code, 0);
    std::vector<std::string> labels;
    ASSERT_EQ(readRows(session, "Rows", labels).code, 0);

    OtherWriter other("BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.holding());
    labels.clear();
    ResultMsg read = readRows(session, "Rows", labels);
    // The rows cannot be read: that must not look like an empty table.
    EXPECT_EQ(read.code, SQLITE_BUSY) << labels.size() << " rows read";
    EXPECT_EQ(read.message, "database is locked");
    other.release();
    delete session;
    expectStored("rows.db");
}

}  // namespace
