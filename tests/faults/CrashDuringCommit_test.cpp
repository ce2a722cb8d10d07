// A process killed with SIGKILL while it commits a large batch leaves the
// file whole: on reopening, the batch is there completely or not at all,
// every earlier row is kept, and the library commits into the file again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include "faults/ChildProcess.h"
#include "faults/FaultSupport.h"
#include "support/TestDirectory.h"

using namespace VarnelSpace;
using namespace vnl::faults;

namespace {

constexpr int kBatchRows = 100000;
// The sanitizer build only checks the same path for memory faults.
constexpr int kKills = kSanitizedBuild ? 5 : 50;
constexpr int kFollowUpRows = 10;

// Batch number -> rows it must have in the file.
using Expected = std::map<int, int>;

Expected rowsPerBatch(VNLSession* session) {
    QueryResult counts = libraryQuery(session, "select Batch, count(*) from Crash group by Batch", 2);
    EXPECT_EQ(counts.result.code, 0) << utf8(counts.result.message);
    Expected found;
    for (const auto& row : counts.rows) found[std::stoi(row[0])] = std::stoi(row[1]);
    return found;
}

void queueFollowUp(VNLSession* session, int batch) {
    InstanceDataManager data(session, 0);
    for (int seq = 0; seq < kFollowUpRows; ++seq) {
        data.addITableData(vnl::test::makeRow("Crash", {{"Batch", 1, std::to_string(batch)},
                                                        {"Seq", 1, std::to_string(seq)},
                                                        {"Label", 2, "follow-up"}}),
                           0);
    }
}

TEST(CrashDuringCommit, KilledCommitLeavesAllOrNoneOfTheBatch) {
    const std::string dir = vnl::test::testDirectory();
    const std::string file = dir + "/crash.db";
    writeQuietLogConfig(dir);
    VNLService service;
    {
        VNLSession* session = nullptr;
        ASSERT_EQ(service.createSession(file, session).code, 0);
        ASSERT_EQ(createTable(session, "Crash", {{"Batch", 1}, {"Seq", 1}, {"Label", 2}}).code, 0);
        queueFollowUp(session, 0);
        ASSERT_EQ(quietCommit(session).code, 0);
        delete session;
    }
    Expected expected{{0, kFollowUpRows}};

    // How long an undisturbed commit of the batch takes, from the child's notice to its end.
    auto started = std::chrono::steady_clock::now();
    {
        HelperProcess child({"commit-rows", file, "1", std::to_string(kBatchRows)}, dir, {}, true);
        ASSERT_TRUE(child.waitForNotice(std::chrono::minutes(2)));
        started = std::chrono::steady_clock::now();
        ChildExit exit = child.wait();
        ASSERT_FALSE(exit.killed);
        ASSERT_EQ(exit.code, 0);
    }
    const auto commitTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    expected[1] = kBatchRows;

    // The kill times come from a seed printed here; VNL_CRASH_SEED repeats a run.
    const char* given = std::getenv("VNL_CRASH_SEED");
    const unsigned seed =
        given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("crash test seed %u (set VNL_CRASH_SEED=%u to repeat it)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("VNL_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    // Most kills land inside the commit; some after it. A commit measured on
    // a loaded machine can take far longer than the later ones, so a kill
    // that came too late halves the window for the next.
    long windowUs = commitTime.count() * 5 / 4;
    int interrupted = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const int batch = 100 + kill;
        const long delayUs = std::uniform_int_distribution<long>(0, windowUs)(random);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(delayUs) + " us");
        {
            HelperProcess child({"commit-rows", file, std::to_string(batch), std::to_string(kBatchRows)}, dir, {},
                                true);
            ASSERT_TRUE(child.waitForNotice(std::chrono::minutes(2)));
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            child.kill();
            ChildExit exit = child.wait();
            ASSERT_TRUE(exit.killed || exit.code == 0) << "child exit code " << exit.code;
        }

        VNLSession* session = nullptr;
        ASSERT_EQ(service.createSession(file, session).code, 0);
        ASSERT_EQ(integrityCheck(session), "ok");
        Expected found = rowsPerBatch(session);
        const int landed = found.count(batch) ? found[batch] : 0;
        ASSERT_TRUE(landed == 0 || landed == kBatchRows) << landed << " rows of the batch are in the file";
        if (landed == 0) ++interrupted;
        if (landed == kBatchRows) windowUs = std::max(1L, windowUs / 2);
        found.erase(batch);
        ASSERT_EQ(found, expected);

        // The library goes on using the file: it removes the batch again
        // (keeping the file small) and commits a small one.
        const int followUp = 10000 + kill;
        InstanceDataManager data(session, 0);
        data.deleteITableDataByCondition("Crash", {IQueryCondition{"Batch", "=", std::to_string(batch), ""}});
        queueFollowUp(session, followUp);
        ResultMsg committed = quietCommit(session);
        ASSERT_EQ(committed.code, 0) << utf8(committed.message);
        expected[followUp] = kFollowUpRows;
        ASSERT_EQ(rowsPerBatch(session), expected);
        delete session;
    }
    // The kills really met commits in progress.
    EXPECT_GT(interrupted, 0);
    RecordProperty("interrupted", interrupted);
}

}  // namespace
