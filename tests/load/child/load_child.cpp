// One writer or reader of the load tests in a process of its own:
//
//   load_child write FILE WRITER LIFE FIRST ROUNDS ROWS REPORT
//       commits ROUNDS batches of ROWS rows (rounds FIRST.. of life LIFE) to
//       the instance FILE, retrying busy commits; appends a line to REPORT
//       for every batch committed, and its figures at the end
//   load_child read FILE READER HOLD STOP REPORT
//       queries FILE until the file STOP exists (HOLD 1: holds one read open
//       past the busy timeout); writes what it saw to REPORT at the end
//   load_child edit-catalogue VERSIONS REPORT
//       adds VERSIONS versions of the churn model to ./VNLConfig.vnl
//   load_child churn-instances PREFIX STOP REPORT
//       makes and upgrades instance files PREFIXn.db from the catalogue
//       until the file STOP exists; lists them in REPORT at the end
//
// Exit code 0 when all went well, 2 when an operation failed, 3 when a
// reader saw a fault, 1 for bad arguments; the reason goes to standard error.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CatalogueWork.h"
#include "LoadWork.h"

using namespace VarnelSpace;
using namespace vnl::load;

namespace {

// A reader stops on its own after this long, should the test never say so.
constexpr auto kReaderLimit = std::chrono::hours(3);

// Appends with one write, so that a kill leaves whole lines only.
class ReportFile {
public:
    explicit ReportFile(const std::string& path) : _fd(::open(path.c_str(), O_CREAT | O_WRONLY | O_APPEND, 0644)) {}
    ~ReportFile() {
        if (_fd >= 0) ::close(_fd);
    }
    void append(const std::string& text) {
        if (_fd < 0 || ::write(_fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::fprintf(stderr, "cannot write the report\n");
            std::exit(2);
        }
    }

private:
    int _fd;
};

// Exit code of an operation's result; a failure is described on standard error.
int fail(const ResultMsg& result) {
    if (result.code == 0) return 0;
    std::fprintf(stderr, "code %d: %s\n", result.code, StringHelper::GBKToUTF8(result.message).c_str());
    return 2;
}

int write(char** argv) {
    WriterPlan plan;
    plan.file = argv[0];
    plan.writer = std::atoi(argv[1]);
    plan.life = std::atoi(argv[2]);
    plan.firstRound = std::atoi(argv[3]);
    plan.rounds = std::atoi(argv[4]);
    plan.rowsPerBatch = std::atoi(argv[5]);
    ReportFile report(argv[6]);
    WriterStats stats;
    ResultMsg result = writeBatches(
        plan, [&](int batch, int attempt) { report.append(committedLine(batch, attempt)); }, stats);
    report.append(writerStatsLine(stats));
    return fail(result);
}

int read(char** argv) {
    ReaderPlan plan;
    plan.file = argv[0];
    plan.reader = std::atoi(argv[1]);
    plan.holdOnce = std::atoi(argv[2]) == 1;
    const std::string stopFile = argv[3];
    const auto limit = std::chrono::steady_clock::now() + kReaderLimit;
    Sightings seen;
    ReaderStats stats;
    const std::string fault = readBatches(
        plan, [&] { return ::access(stopFile.c_str(), F_OK) == 0 || std::chrono::steady_clock::now() > limit; }, seen,
        stats);
    ReportFile(argv[4]).append(readerLines(seen, stats));
    if (fault.empty()) return 0;
    std::fprintf(stderr, "reader %d: %s\n", plan.reader, fault.c_str());
    return 3;
}

int editCatalogue(char** argv) {
    StepStats stats;
    ResultMsg result = vnl::load::editCatalogue(std::atoi(argv[0]), stats);
    ReportFile(argv[1]).append(stepLines({}, stats.steps, stats.busyRetries));
    return fail(result);
}

int churnInstances(char** argv) {
    const std::string stopFile = argv[1];
    const auto limit = std::chrono::steady_clock::now() + kReaderLimit;
    std::map<std::string, int> files;
    StepStats stats;
    ResultMsg result = vnl::load::churnInstances(
        argv[0], [&] { return ::access(stopFile.c_str(), F_OK) == 0 || std::chrono::steady_clock::now() > limit; },
        files, stats);
    ReportFile(argv[2]).append(stepLines(files, stats.steps, stats.busyRetries));
    return fail(result);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string command = argv[1];
    if (command == "write" && argc == 9) return write(argv + 2);
    if (command == "read" && argc == 7) return read(argv + 2);
    if (command == "edit-catalogue" && argc == 4) return editCatalogue(argv + 2);
    if (command == "churn-instances" && argc == 5) return churnInstances(argv + 2);
    std::fprintf(stderr, "unknown command or wrong arguments\n");
    return 1;
}
