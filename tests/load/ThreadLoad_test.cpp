// Writers and readers in threads of one process, each with its own service
// and session on one instance file: the same checks as with processes. The
// test command also runs these under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "load/LoadCheck.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"

using namespace VarnelSpace;
using namespace vnl::load;

namespace {

struct WriterOutcome {
    Attempts committed;
    WriterStats stats;
    ResultMsg result;
};

struct ReaderOutcome {
    Sightings seen;
    ReaderStats stats;
    std::string fault;
};

TEST(ThreadLoad, ReadersSeeOnlyWholeCommittedBatches) {
    const LoadSize size = LoadSize::fromEnvironment();
    const std::string file = vnl::test::testDirectory() + "/load.db";
    createLoadInstance(file);

    std::vector<WriterOutcome> writers(static_cast<size_t>(size.writers));
    std::vector<ReaderOutcome> readers(static_cast<size_t>(size.readers));
    std::atomic<bool> stop{false};
    {
        // Commits print their batches and queries their text: kept out of the log.
        vnl::test::StdoutCapture capture;
        capture.start();
        std::vector<std::thread> readerThreads;
        for (int r = 0; r < size.readers; ++r) {
            readerThreads.emplace_back([&, r] {
                ReaderOutcome& out = readers[static_cast<size_t>(r)];
                out.fault = readBatches(
                    ReaderPlan{file, r, holdsOneRead(r)}, [&] { return stop.load(); }, out.seen, out.stats);
            });
        }
        std::vector<std::thread> writerThreads;
        for (int w = 0; w < size.writers; ++w) {
            writerThreads.emplace_back([&, w] {
                WriterOutcome& out = writers[static_cast<size_t>(w)];
                WriterPlan plan{file, w, 0, 0, size.rounds, size.rows};
                out.result = writeBatches(
                    plan, [&](int batch, int attempt) { out.committed[batch] = attempt; }, out.stats);
            });
        }
        for (std::thread& t : writerThreads) t.join();
        stop = true;
        for (std::thread& t : readerThreads) t.join();
        capture.stop();
    }

    Attempts committed;
    WriterStats writerStats;
    for (const WriterOutcome& out : writers) {
        EXPECT_EQ(out.result.code, 0) << StringHelper::GBKToUTF8(out.result.message);
        committed.insert(out.committed.begin(), out.committed.end());
        writerStats.add(out.stats);
    }
    Sightings seen;
    ReaderStats readerStats;
    for (const ReaderOutcome& out : readers) {
        EXPECT_EQ(out.fault, "");
        seen.insert(out.seen.begin(), out.seen.end());
        readerStats.add(out.stats);
    }
    EXPECT_EQ(committed.size(), static_cast<size_t>(size.writers * size.rounds));
    const long rows = checkFile(file, committed, seen);
    EXPECT_EQ(rows, static_cast<long>(size.writers) * size.rounds * size.rows);
    printFigures("threads", writerStats, readerStats, rows);
}

// A service's end destroys the process log, and a new service replaces it,
// while other threads' failed commits write their error entries to it.
TEST(ThreadLoad, ServicesEndWhileOtherThreadsLogFailedCommits) {
    constexpr int kServices = 300;
    constexpr int kCommitters = 3;
    std::atomic<bool> stop{false};
    std::vector<int> unexpectedCodes(kCommitters, 0);
    vnl::test::StdoutCapture capture;
    capture.start();
    std::vector<std::thread> committers;
    for (int c = 0; c < kCommitters; ++c) {
        committers.emplace_back([&, c] {
            VNLService service;
            VNLSession* opened = nullptr;
            service.createSession("failing-" + std::to_string(c) + ".db", opened);
            std::unique_ptr<VNLSession> session(opened);
            do {
                session->addSqlStr("insert into NoSuchTable values(1);");
                if (session->commit().code != 1) ++unexpectedCodes[static_cast<size_t>(c)];
            } while (!stop);
        });
    }
    for (int i = 0; i < kServices; ++i) VNLService comesAndGoes;
    stop = true;
    for (std::thread& t : committers) t.join();
    capture.stop();
    EXPECT_EQ(unexpectedCodes, std::vector<int>(kCommitters, 0));
}

}  // namespace
