// A commit meeting one holder after another waits for the busy timeout once
// in all: another writer holds the file while the commit begins, a reader
// when it writes. The commit then returns SQLite's busy code with its batch
// rolled back, and the same session commits once the holders let go.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "faults/FaultSupport.h"
#include "support/SqliteProbe.h"
#include "support/TestDirectory.h"

using namespace VarnelSpace;
using namespace vnl::faults;

namespace {

constexpr auto kBusyTimeout = std::chrono::seconds(5);
// What the commit may take beyond the timeout: its own work and a loaded machine.
constexpr auto kMargin = std::chrono::milliseconds(1500);
// Long enough that a second full wait shows.
constexpr auto kWriterHold = std::chrono::seconds(3);

struct Connection {
    explicit Connection(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~Connection() { sqlite3_close(db); }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3* db = nullptr;
};

TEST(BusyCommit, WriterThenReaderCostOneBusyTimeoutInAll) {
    const std::string file = vnl::test::testDirectory() + "/busy.db";
    VNLService service;
    VNLSession* opened = nullptr;
    ASSERT_EQ(service.createSession(file, opened).code, 0);
    std::unique_ptr<VNLSession> session(opened);
    ASSERT_EQ(createTable(session.get(), "Rows", {{"Seq", 1}, {"Label", 2}}).code, 0);
    vnl::test::execFile(file, "insert into Rows(Seq, Label) values(-1, 'before')");

    Connection writer(file);
    Connection reader(file);
    writer.exec("BEGIN IMMEDIATE");
    // The reader's statement, stepped once and left open, holds a read lock.
    sqlite3_stmt* reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader.db, "select Seq from Rows", -1, &reading, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW);
    std::thread letWriterGo([&] {
        std::this_thread::sleep_for(kWriterHold);
        sqlite3_exec(writer.db, "ROLLBACK", nullptr, nullptr, nullptr);
    });

    queueRows(session.get(), 0, 3);
    const auto started = std::chrono::steady_clock::now();
    ResultMsg busy = quietCommit(session.get());
    const auto took = std::chrono::steady_clock::now() - started;
    letWriterGo.join();
    sqlite3_finalize(reading);

    EXPECT_EQ(busy.code, 5);
    EXPECT_LT(took, kBusyTimeout + kMargin)
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(vnl::test::queryFile(file, "select count(*) from Rows"), vnl::test::Rows{{"1"}});

    queueRows(session.get(), 0, 3);
    EXPECT_EQ(quietCommit(session.get()).code, 0);
    EXPECT_EQ(vnl::test::queryFile(file, "select count(*) from Rows"), vnl::test::Rows{{"4"}});
}

}  // namespace
