// Writers and readers in processes of their own on one instance file:
// every batch whose commit returned 0 is in the file once and whole, no
// other batch is, and no reader saw part of a batch or a batch that was
// rolled back; also with one writer killed at random moments and restarted.
// On the server (postgres.*) the processes are team members writing one
// instance, and the same checks hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "faults/ChildProcess.h"
#include "load/LoadCheck.h"
#include "support/TestDirectory.h"

using namespace vnl::faults;
using namespace vnl::load;

namespace {

using Process = std::unique_ptr<HelperProcess>;

std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProcessLoad : public ::testing::Test {
protected:
    void SetUp() override {
        size = LoadSize::fromEnvironment();
        dir = vnl::test::testDirectory();
        file = dir + "/load.db";
        createLoadInstance(file);
    }

    Process start(const std::string& name, std::vector<std::string> args) {
        args.push_back(dir + "/" + name + ".report");
        return std::make_unique<HelperProcess>(helperProgramPath("load_child"), args, dir, dir + "/" + name + ".err");
    }

    Process startWriter(int writer, int life, int firstRound, int rounds) {
        return start("writer-" + std::to_string(writer),
                     {"write", file, std::to_string(writer), std::to_string(life), std::to_string(firstRound),
                      std::to_string(rounds), std::to_string(size.rows)});
    }

    void startReaders() {
        for (int r = 0; r < size.readers; ++r) {
            readers.push_back(start("reader-" + std::to_string(r),
                                    {"read", file, std::to_string(r), holdsOneRead(r) ? "1" : "0", dir + "/stop"}));
        }
    }

    // Waits for a child that must end by itself with exit code 0.
    void expectClean(HelperProcess& child, const std::string& name) {
        ChildExit exit = child.wait();
        EXPECT_FALSE(exit.killed) << name << " was killed by signal " << exit.signal;
        EXPECT_EQ(exit.code, 0) << name << ": " << textOf(dir + "/" + name + ".err");
    }

    void stopReaders() {
        std::ofstream(dir + "/stop") << "stop\n";
        for (size_t r = 0; r < readers.size(); ++r) expectClean(*readers[r], "reader-" + std::to_string(r));
    }

    // Waits until the report at path tells count commits; a life that fails
    // first never does, and is killed after the limit, its exit checked.
    static void waitForCommits(const std::string& path, int count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            Report told;
            readReport(path, told);
            if (static_cast<int>(told.committed.size()) >= count || std::chrono::steady_clock::now() > limit) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Report reports() {
        Report report;
        for (int w = 0; w < size.writers; ++w) readReport(dir + "/writer-" + std::to_string(w) + ".report", report);
        for (int r = 0; r < size.readers; ++r) readReport(dir + "/reader-" + std::to_string(r) + ".report", report);
        return report;
    }

    LoadSize size;
    std::string dir;
    std::string file;
    std::vector<Process> readers;
};

TEST_F(ProcessLoad, ReadersSeeOnlyWholeCommittedBatches) {
    startReaders();
    std::vector<Process> writers;
    for (int w = 0; w < size.writers; ++w) writers.push_back(startWriter(w, 0, 0, size.rounds));
    for (int w = 0; w < size.writers; ++w) expectClean(*writers[w], "writer-" + std::to_string(w));
    stopReaders();

    const Report report = reports();
    EXPECT_EQ(report.committed.size(), static_cast<size_t>(size.writers * size.rounds));
    const long rows = checkFile(file, report.committed, report.seen);
    EXPECT_EQ(rows, static_cast<long>(size.writers) * size.rounds * size.rows);
    printFigures("processes", report.writer, report.reader, rows);
}

TEST_F(ProcessLoad, KilledWriterLeavesEveryToldBatchAndNoPartOfAnother) {
    const char* seedText = std::getenv("VNL_LOAD_SEED");
    const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::atol(seedText)) : std::random_device{}();
    std::printf("seed %u (VNL_LOAD_SEED)\n", seed);
    std::mt19937 random(seed);

    startReaders();
    std::vector<Process> writers;
    for (int w = 1; w < size.writers; ++w) writers.push_back(startWriter(w, 0, 0, size.rounds));

    // Writer 0 is killed at random moments; each life goes on after the last
    // round it was told was committed. The batch in flight at a kill may be
    // in the file, but then whole. A kill comes a random few milliseconds
    // after the life told 0 to 2 commits, so that it meets the life at work
    // however fast the store commits.
    const std::string report0 = dir + "/writer-0.report";
    std::set<int> inFlight;
    int life = 0;
    int killed = 0;
    for (; killed < size.kills; ++life) {
        Report told;
        readReport(report0, told);
        const int done = static_cast<int>(told.committed.size());
        if (done >= size.rounds) break;
        Process writer = startWriter(0, life, done, size.rounds - done);
        const int commitsFirst = std::min(done + std::uniform_int_distribution<int>(0, 2)(random), size.rounds);
        waitForCommits(report0, commitsFirst);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 20)(random)));
        writer->kill();
        ChildExit exit = writer->wait();
        if (exit.killed) {
            ++killed;
        } else {
            EXPECT_EQ(exit.code, 0) << textOf(dir + "/writer-0.err");
        }
        Report after;
        readReport(report0, after);
        inFlight.insert(batchId(0, life, static_cast<int>(after.committed.size())));
    }
    {
        Report told;
        readReport(report0, told);
        const int done = static_cast<int>(told.committed.size());
        Process last = startWriter(0, life, done, size.rounds - done);
        expectClean(*last, "writer-0");
    }
    for (size_t w = 0; w < writers.size(); ++w) expectClean(*writers[w], "writer-" + std::to_string(w + 1));
    stopReaders();

    Report report = reports();
    EXPECT_EQ(report.committed.size(), static_cast<size_t>(size.writers * size.rounds));
    // Killed lives leave no figures of their own; their commits are counted by what they told.
    report.writer.commits = static_cast<long>(report.committed.size());
    const long rows = checkFile(file, report.committed, report.seen, inFlight);
    EXPECT_GE(rows, static_cast<long>(size.writers) * size.rounds * size.rows);
    RecordProperty("kills", killed);
    printFigures("processes, one killed " + std::to_string(killed) + " times", report.writer, report.reader, rows);
}

}  // namespace
