#include "LoadWork.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace vnl::load {

using namespace VarnelSpace;

const char* const kModel = "LoadModel";
const char* const kTable = "LoadRows";

namespace {

// A writer that meets a busy file this many times in a row for one batch gives up.
constexpr int kMaxAttempts = 50;
constexpr int kBusy = 5;

long elapsedUs(std::chrono::steady_clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count());
}

MNormalColumn intColumn(const char* name) {
    MNormalColumn column;
    column.innerName = name;
    column.DataType = 1;
    return column;
}

const std::vector<MNormalColumn>& batchColumns() {
    static const std::vector<MNormalColumn> columns{intColumn("Batch"), intColumn("Attempt"), intColumn("Seq"),
                                                    intColumn("Count")};
    return columns;
}

void queueBatch(InstanceDataManager& data, int batch, int attempt, int rows) {
    ITableData row;
    row.tableName = kTable;
    row.columnCount = 5;
    const char* names[] = {"Batch", "Attempt", "Seq", "Count", "Label"};
    for (int i = 0; i < 5; ++i) {
        row.columnNames[i] = names[i];
        row.columnTypes[i] = i < 4 ? 1 : 2;
    }
    row.columnValues[0] = std::to_string(batch);
    row.columnValues[1] = std::to_string(attempt);
    row.columnValues[3] = std::to_string(rows);
    for (int seq = 0; seq < rows; ++seq) {
        row.columnValues[2] = std::to_string(seq);
        row.columnValues[4] = "row " + std::to_string(seq) + " of batch " + std::to_string(batch);
        data.addITableData(row, 0);
    }
}

// Collects rows the library returned into batches; a row without the
// batch columns is a fault. The columns are found in the first row.
class BatchCollector {
public:
    explicit BatchCollector(FileBatches& batches) : _batches(batches) {}

    void add(const ITableData& row) {
        if (_batch < 0 && !findColumns(row)) return;
        BatchRows& rowsOfBatch = _batches[StringHelper::string2int(row.columnValues[_batch])];
        rowsOfBatch.seqsByAttempt[StringHelper::string2int(row.columnValues[_attempt])].insert(
            StringHelper::string2int(row.columnValues[_seq]));
        rowsOfBatch.declaredCounts.insert(StringHelper::string2int(row.columnValues[_count]));
        ++_rows;
    }

    const std::string& fault() const { return _fault; }
    long rows() const { return _rows; }

private:
    bool findColumns(const ITableData& row) {
        auto index = [&](const char* name) {
            for (int i = 0; i < row.columnCount; ++i) {
                if (row.columnNames[i] == name) return i;
            }
            return -1;
        };
        _batch = index("Batch");
        _attempt = index("Attempt");
        _seq = index("Seq");
        _count = index("Count");
        if (_batch >= 0 && _attempt >= 0 && _seq >= 0 && _count >= 0) return true;
        _batch = -1;
        _fault = "a row lacks the batch columns";
        return false;
    }

    FileBatches& _batches;
    int _batch = -1, _attempt = -1, _seq = -1, _count = -1;
    long _rows = 0;
    std::string _fault;
};

std::string faultOfAll(const FileBatches& batches) {
    for (const auto& [batch, rows] : batches) {
        std::string fault = wholeBatchFault(batch, rows);
        if (!fault.empty()) return fault;
    }
    return {};
}

class ReadLoop {
public:
    ReadLoop(const ReaderPlan& plan, VNLSession* session, Sightings& seen, ReaderStats& stats)
        : _data(session, 0), _seen(seen), _stats(stats), _random(static_cast<unsigned>(plan.reader) * 7919u + 17u) {}

    // Loads the metadata cache, again while the file is busy. A manager
    // made with cacheMode 1 would load it once and keep an empty cache
    // after a busy read, so its queries by inner name would find no table.
    ResultMsg loadCache() {
        ResultMsg result;
        do {
            result = _data.initialMetaDataCache();
            if (result.code == kBusy) ++_stats.busy;
        } while (result.code == kBusy);
        return result;
    }

    // One query, taking turns between the forms; the fault it found, empty when none.
    std::string step() {
        switch (_turn++ % 3) {
            case 0:
                return readEveryRow();
            case 1:
                return _known.empty() ? readEveryRow() : readOneBatch();
            default:
                return streamEveryRow(false);
        }
    }

    // Reads every row with the row reader, pausing kHoldMs at the first
    // row: the read stays open all that time, so commits meanwhile find the
    // file busy. What it read is checked as any other read.
    std::string holdRead() { return streamEveryRow(true); }

private:
    std::string readEveryRow() {
        std::list<ITableData> rows;
        ResultMsg result = _data.getITableData(kTable, {}, rows, nullptr);
        FileBatches batches;
        BatchCollector collector(batches);
        for (const ITableData& row : rows) collector.add(row);
        return judge(result, collector, batches, -1);
    }

    std::string readOneBatch() {
        const int batch = _known[std::uniform_int_distribution<size_t>(0, _known.size() - 1)(_random)];
        std::list<ITableData> rows;
        ResultMsg result = _data.getITableData(
            kTable, batchColumns(), {IQueryCondition{"Batch", "=", std::to_string(batch), ""}}, rows, nullptr);
        FileBatches batches;
        BatchCollector collector(batches);
        for (const ITableData& row : rows) collector.add(row);
        return judge(result, collector, batches, batch);
    }

    std::string streamEveryRow(bool hold) {
        FileBatches batches;
        BatchCollector collector(batches);
        ResultMsg result = _data.forEachITableData(kTable, {}, nullptr, [&](const ITableData& row) {
            if (hold && collector.rows() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
            collector.add(row);
            return true;
        });
        return judge(result, collector, batches, -1);
    }

    // expected: the batch a one-batch query asked for, which an earlier read saw.
    std::string judge(const ResultMsg& result, const BatchCollector& collector, const FileBatches& batches,
                      int expected) {
        if (result.code == kBusy && collector.rows() == 0) {
            ++_stats.busy;
            return {};
        }
        if (result.code != 0) {
            return "query failed with code " + std::to_string(result.code) + ": " +
                   StringHelper::GBKToUTF8(result.message);
        }
        ++_stats.reads;
        _stats.rowsSeen += collector.rows();
        std::string fault = collector.fault();
        if (fault.empty()) fault = faultOfAll(batches);
        if (fault.empty() && expected >= 0 && batches.count(expected) == 0) {
            fault = "batch " + std::to_string(expected) + " was read before and is gone";
        }
        if (!fault.empty()) return fault;
        for (const auto& [batch, rowsOfBatch] : batches) {
            const int attempt = rowsOfBatch.seqsByAttempt.begin()->first;
            if (_seen.insert({batch, attempt}).second) _known.push_back(batch);
        }
        return {};
    }

    InstanceDataManager _data;
    Sightings& _seen;
    ReaderStats& _stats;
    long _turn = 0;
    std::vector<int> _known;  // batches seen, for the one-batch queries
    std::mt19937 _random;
};

}  // namespace

int batchId(int writer, int life, int round) { return writer * 1000000 + life * 1000 + round; }

void WriterStats::add(const WriterStats& other) {
    commits += other.commits;
    busyRetries += other.busyRetries;
    if (other.slowestCommitUs > slowestCommitUs) slowestCommitUs = other.slowestCommitUs;
}

void ReaderStats::add(const ReaderStats& other) {
    reads += other.reads;
    rowsSeen += other.rowsSeen;
    busy += other.busy;
}

ResultMsg writeBatches(const WriterPlan& plan, const CommittedFn& committed, WriterStats& stats) {
    VNLService service;
    VNLSession* opened = nullptr;
    ResultMsg result = service.createSession(plan.file, opened);
    std::unique_ptr<VNLSession> session(opened);
    if (!session || result.code != 0) return result;
    InstanceDataManager data(session.get(), 0);
    for (int round = plan.firstRound; round < plan.firstRound + plan.rounds; ++round) {
        const int batch = batchId(plan.writer, plan.life, round);
        for (int attempt = 1;; ++attempt) {
            if (attempt > kMaxAttempts) {
                return ResultMsg{kBusy, "batch " + std::to_string(batch) + " met a busy file " +
                                            std::to_string(kMaxAttempts) + " times"};
            }
            queueBatch(data, batch, attempt, plan.rowsPerBatch);
            const auto started = std::chrono::steady_clock::now();
            result = session->commit();
            const long us = elapsedUs(started);
            if (us > stats.slowestCommitUs) stats.slowestCommitUs = us;
            if (result.code == 0) {
                ++stats.commits;
                committed(batch, attempt);
                break;
            }
            if (result.code != kBusy) return result;
            ++stats.busyRetries;
        }
    }
    return ResultMsg{};
}

std::string readBatches(const ReaderPlan& plan, const std::function<bool()>& stop, Sightings& seen,
                        ReaderStats& stats) {
    VNLService service;
    VNLSession* opened = nullptr;
    ResultMsg result = service.createSession(plan.file, opened);
    std::unique_ptr<VNLSession> session(opened);
    if (!session || result.code != 0) return "cannot open " + plan.file;
    ReadLoop loop(plan, session.get(), seen, stats);
    result = loop.loadCache();
    if (result.code != 0) {
        return "cannot load the metadata cache: code " + std::to_string(result.code) + ": " +
               StringHelper::GBKToUTF8(result.message);
    }
    bool held = !plan.holdOnce;
    do {
        std::string fault = loop.step();
        if (!fault.empty()) return fault;
        // Once a few batches are there, so the hold meets writers at work.
        if (!held && seen.size() >= 4) {
            fault = loop.holdRead();
            if (!fault.empty()) return fault;
            held = true;
        }
    } while (!stop());
    return {};
}

std::string wholeBatchFault(int batch, const BatchRows& rows) {
    const std::string name = "batch " + std::to_string(batch);
    if (rows.seqsByAttempt.size() != 1) {
        return name + " has rows of " + std::to_string(rows.seqsByAttempt.size()) + " attempts";
    }
    if (rows.declaredCounts.size() != 1) return name + " has rows declaring different counts";
    const int count = *rows.declaredCounts.begin();
    const std::multiset<int>& seqs = rows.seqsByAttempt.begin()->second;
    if (static_cast<int>(seqs.size()) != count) {
        return name + " has " + std::to_string(seqs.size()) + " of its " + std::to_string(count) + " rows";
    }
    int expected = 0;
    for (int seq : seqs) {
        if (seq != expected++) return name + " lacks row " + std::to_string(expected - 1) + " or has it twice";
    }
    return {};
}

ResultMsg readAllBatches(VNLSession* session, FileBatches& batches, long* rowCount) {
    InstanceDataManager data(session, 0);
    BatchCollector collector(batches);
    ResultMsg result = data.forEachITableData(kTable, batchColumns(), {}, nullptr, [&](const ITableData& row) {
        collector.add(row);
        return true;
    });
    if (rowCount != nullptr) *rowCount = collector.rows();
    if (result.code == 0 && !collector.fault().empty()) return ResultMsg{1, collector.fault()};
    return result;
}

}  // namespace vnl::load

namespace vnl::load {

std::string committedLine(int batch, int attempt) {
    return "c " + std::to_string(batch) + " " + std::to_string(attempt) + "\n";
}

std::string writerStatsLine(const WriterStats& stats) {
    return "w " + std::to_string(stats.commits) + " " + std::to_string(stats.busyRetries) + " " +
           std::to_string(stats.slowestCommitUs) + "\n";
}

std::string readerLines(const Sightings& seen, const ReaderStats& stats) {
    std::string lines;
    for (const auto& [batch, attempt] : seen) {
        lines += "s " + std::to_string(batch) + " " + std::to_string(attempt) + "\n";
    }
    lines += "r " + std::to_string(stats.reads) + " " + std::to_string(stats.rowsSeen) + " " +
             std::to_string(stats.busy) + "\n";
    return lines;
}

std::string stepLines(const std::map<std::string, int>& files, long steps, long busyRetries) {
    std::string lines;
    for (const auto& [file, version] : files) lines += "f " + file + " " + std::to_string(version) + "\n";
    lines += "e " + std::to_string(steps) + " " + std::to_string(busyRetries) + "\n";
    return lines;
}

void readReport(const std::string& path, Report& report) {
    std::ifstream in(path);
    std::string kind;
    while (in >> kind) {
        if (kind == "c") {
            int batch = 0, attempt = 0;
            in >> batch >> attempt;
            report.committed[batch] = attempt;
        } else if (kind == "s") {
            int batch = 0, attempt = 0;
            in >> batch >> attempt;
            report.seen.insert({batch, attempt});
        } else if (kind == "w") {
            WriterStats stats;
            in >> stats.commits >> stats.busyRetries >> stats.slowestCommitUs;
            report.writer.add(stats);
        } else if (kind == "f") {
            std::string file;
            int version = 0;
            in >> file >> version;
            report.files[file] = version;
        } else if (kind == "e") {
            long steps = 0, busy = 0;
            in >> steps >> busy;
            report.steps += steps;
            report.stepBusyRetries += busy;
        } else if (kind == "r") {
            ReaderStats stats;
            in >> stats.reads >> stats.rowsSeen >> stats.busy;
            report.reader.add(stats);
        }
    }
}

}  // namespace vnl::load
