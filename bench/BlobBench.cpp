// Blob cells: 2,000 cells of 1,000 doubles written one by one (each its own
// transaction, as the library runs them) and 10,000 read back, against raw
// bind_blob updates and raw blob reads, the raw ones also with the library's
// two debug lines per cell; and the library again with the DEBUG level off.

#include <cstring>
#include <vector>

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "RawLog.h"
#include "RawSqlite.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr const char* kWorkFile = "bench_blob_work.db";
const std::string kUpdateRun = "RUN: InstanceDataManager::updateIBlobTableData()";
const std::string kUpdateRunEnd = "RUN_END: InstanceDataManager::updateIBlobTableData()";
const std::string kGetRun = "RUN: InstanceDataManager::getIBlobTableData()";
const std::string kGetRunEnd = "RUN_END: InstanceDataManager::getIBlobTableData()";

void fillCell(std::vector<double>& values, int cell) {
    for (int i = 0; i < kBlobValues; ++i) values[static_cast<size_t>(i)] = cell + i * 0.001;
}

// The blob file with every cell written.
const std::string& fullBlobFile() {
    static const std::string path = [] {
        std::string made = "bench_blobs_full.db";
        copyFile(blobInstanceFile(), made);
        RawDatabase db(made);
        RawStatement update(db, "UPDATE T_Blob SET v = ? WHERE ID = ?");
        std::vector<double> values(kBlobValues);
        db.exec("BEGIN");
        for (int cell = 1; cell <= kBlobCells; ++cell) {
            fillCell(values, cell);
            sqlite3_bind_blob(update.get(), 1, values.data(), kBlobValues * 8, SQLITE_STATIC);
            sqlite3_bind_int(update.get(), 2, cell);
            update.step();
            update.reset();
        }
        db.exec("COMMIT");
        return made;
    }();
    return path;
}

void libraryWrites(int cells, Stopwatch& watch) {
    copyFile(blobInstanceFile(), kWorkFile);
    VNLSession* session = openSession(kWorkFile);
    {
        InstanceDataManager manager(session, 0);
        std::vector<double> values(kBlobValues);
        watch.start();
        for (int cell = 1; cell <= cells; ++cell) {
            fillCell(values, cell);
            ResultMsg written = manager.updateIBlobTableData(kBlobTable, kBlobColumn, values.data(), kBlobValues, cell);
            if (written.code != 0) fail("blob write: " + written.message);
        }
        watch.stop();
    }
    delete session;
    removeFile(kWorkFile);
}

void rawWrites(int cells, bool logLines, Stopwatch& watch) {
    copyFile(blobInstanceFile(), kWorkFile);
    {
        RawDatabase db(kWorkFile);
        std::vector<double> values(kBlobValues);
        watch.start();
        RawStatement update(db, "UPDATE T_Blob SET v = ? WHERE ID = ?");
        for (int cell = 1; cell <= cells; ++cell) {
            fillCell(values, cell);
            if (logLines) rawDebugLine(kUpdateRun);
            sqlite3_bind_blob(update.get(), 1, values.data(), kBlobValues * 8, SQLITE_STATIC);
            sqlite3_bind_int(update.get(), 2, cell);
            update.step();
            update.reset();
            if (logLines) rawDebugLine(kUpdateRunEnd);
        }
        watch.stop();
    }
    removeFile(kWorkFile);
}

void libraryReads(Stopwatch& watch) {
    VNLSession* session = openSession(fullBlobFile());
    double sum = 0;
    {
        InstanceDataManager manager(session, 0);
        watch.start();
        for (int cell = 1; cell <= kBlobCells; ++cell) {
            double* values = nullptr;
            int count = 0;
            ResultMsg read = manager.getIBlobTableData(kBlobTable, kBlobColumn, cell, values, count);
            if (read.code != 0 || count != kBlobValues) fail("blob read: " + read.message);
            sum += values[count - 1];
            delete[] values;
        }
        watch.stop();
    }
    delete session;
    keepValue(sum);
}

void rawReads(bool logLines, Stopwatch& watch) {
    RawDatabase db(fullBlobFile());
    std::vector<double> values(kBlobValues);
    double sum = 0;
    watch.start();
    RawStatement select(db, "SELECT v FROM T_Blob WHERE ID = ?");
    for (int cell = 1; cell <= kBlobCells; ++cell) {
        if (logLines) rawDebugLine(kGetRun);
        sqlite3_bind_int(select.get(), 1, cell);
        if (!select.step() || sqlite3_column_bytes(select.get(), 0) != kBlobValues * 8) fail("raw blob read");
        std::memcpy(values.data(), sqlite3_column_blob(select.get(), 0), kBlobValues * 8);
        select.reset();
        if (logLines) rawDebugLine(kGetRunEnd);
        sum += values.back();
    }
    watch.stop();
    keepValue(sum);
}

}  // namespace

void registerBlobCases() {
    // Each write is its own transaction, so the disk's syncs set the pace:
    // fewer cells, several rounds.
    const int cells = kBlobWriteCells;
    const char* writes = "blob writes (cells)";
    addCase(writes, kLibrary, cells, 3,
            [](std::size_t n, Stopwatch& w, Extras&) { libraryWrites(static_cast<int>(n), w); });
    addCase(writes, "raw bind_blob update", cells, 3,
            [](std::size_t n, Stopwatch& w, Extras&) { rawWrites(static_cast<int>(n), false, w); });
    addCase(writes, "raw bind_blob update + log lines", cells, 3,
            [](std::size_t n, Stopwatch& w, Extras&) { rawWrites(static_cast<int>(n), true, w); });
    addDebugOffCase(
        writes, cells, 3, [](std::size_t n, Stopwatch& w, Extras&) { libraryWrites(static_cast<int>(n), w); },
        "raw bind_blob update");
    const char* reads = "blob reads (cells)";
    addCase(reads, kLibrary, kBlobCells, 3, [](std::size_t, Stopwatch& w, Extras&) { libraryReads(w); });
    addCase(reads, "raw blob read", kBlobCells, 3, [](std::size_t, Stopwatch& w, Extras&) { rawReads(false, w); });
    addCase(reads, "raw blob read + log lines", kBlobCells, 3,
            [](std::size_t, Stopwatch& w, Extras&) { rawReads(true, w); });
    addDebugOffCase(
        reads, kBlobCells, 3, [](std::size_t, Stopwatch& w, Extras&) { libraryReads(w); }, "raw blob read");
}

}  // namespace vnl::bench
