#pragma once

// The work of the load tests, run in threads of the test program or in
// processes of load_child: writers commit batches of rows to one instance
// file, retrying a commit the file was too busy for, and readers query the
// file over and over, checking that every batch they see is whole.
//
// Every row carries its batch id, the attempt that wrote it, its place in
// the batch and the batch's row count, so a reader can tell a whole batch
// from part of one, and a check at the end can tell the attempt that was
// committed from one that was rolled back.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "VarnelSpace/VarnelSpace.h"

namespace vnl::load {

// The model, table and columns of the instance file under load.
extern const char* const kModel;
extern const char* const kTable;

// Longer than the connector's busy timeout (5 s): a read held open this
// long makes every commit meanwhile return SQLite's busy code.
constexpr int kHoldMs = 6000;

// Batch id of a writer's round in one of its lives (a restart begins a new one).
int batchId(int writer, int life, int round);

struct WriterPlan {
    std::string file;
    int writer = 0;
    int life = 0;
    int firstRound = 0;
    int rounds = 0;
    int rowsPerBatch = 0;
};

struct WriterStats {
    long commits = 0;
    long busyRetries = 0;
    long slowestCommitUs = 0;  // of any commit, busy or not
    void add(const WriterStats& other);
};

// Called once a batch's commit returned 0, with the attempt it took.
using CommittedFn = std::function<void(int batch, int attempt)>;

// Opens its own service and session on plan.file and commits plan.rounds
// batches; a commit that returns 5 is queued and committed again with the
// next attempt number. Returns the first result other than 0 or 5.
VarnelSpace::ResultMsg writeBatches(const WriterPlan& plan, const CommittedFn& committed, WriterStats& stats);

// Batch id -> attempt.
using Attempts = std::map<int, int>;

struct ReaderStats {
    long reads = 0;
    long rowsSeen = 0;
    long busy = 0;  // queries that returned 5 and were run again
    void add(const ReaderStats& other);
};

// (batch, attempt) pairs a reader saw.
using Sightings = std::set<std::pair<int, int>>;

struct ReaderPlan {
    std::string file;
    int reader = 0;
    bool holdOnce = false;  // once, pause kHoldMs inside a row reader's read
};

// Opens its own service and session on plan.file (cache loaded, so the
// catalogue must be ./VNLConfig.vnl) and reads until stop() says so,
// taking turns between getITableData of every row, getITableData of one
// batch seen before, and the row reader forEachITableData of every row.
// Returns the first fault as text, empty when none was seen.
std::string readBatches(const ReaderPlan& plan, const std::function<bool()>& stop, Sightings& seen, ReaderStats& stats);

// Rows of the table as batch -> attempt -> sequence numbers, with the row
// counts the rows declare; a fault found while collecting them is returned.
struct BatchRows {
    std::map<int, std::multiset<int>> seqsByAttempt;
    std::set<int> declaredCounts;
};
using FileBatches = std::map<int, BatchRows>;

// Why the rows of one batch do not form a whole batch; empty when they do.
std::string wholeBatchFault(int batch, const BatchRows& rows);

// Every row of the file, through the library's row reader.
VarnelSpace::ResultMsg readAllBatches(VarnelSpace::VNLSession* session, FileBatches& batches, long* rowCount = nullptr);

}  // namespace vnl::load

namespace vnl::load {

// What a load_child process tells the test: lines appended to a report
// file as it goes (each with one write, so a killed process leaves whole
// lines), read by the test after the process ended.
struct Report {
    Attempts committed;  // batches whose commit returned 0, with the attempt
    Sightings seen;
    WriterStats writer;
    ReaderStats reader;
    std::map<std::string, int> files;  // instance files made, with their version
    long steps = 0;                    // catalogue and instance steps done
    long stepBusyRetries = 0;
};
std::string committedLine(int batch, int attempt);
std::string writerStatsLine(const WriterStats& stats);
std::string readerLines(const Sightings& seen, const ReaderStats& stats);
std::string stepLines(const std::map<std::string, int>& files, long steps, long busyRetries);
// Adds what the file at path reports to report; a missing file adds nothing.
void readReport(const std::string& path, Report& report);

}  // namespace vnl::load
