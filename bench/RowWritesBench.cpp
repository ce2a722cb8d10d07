// Bulk row writes: N rows queued with addITableData and committed once,
// against raw sqlite3_exec of the same text and one raw prepared insert,
// the latter also writing the library's two debug lines per row; and the
// library again with the DEBUG level off.

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "RawLog.h"
#include "RawSqlite.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr const char* kWorkFile = "bench_work.db";
constexpr const char* kRowIdQuery = "select distinct last_insert_rowid() as rowid from T_Rows";
const std::string kAddRun = "RUN: InstanceDataManager::addITableData()";
const std::string kAddRunEnd = "RUN_END: InstanceDataManager::addITableData()";

void expectRows(const std::string& path, std::size_t count) {
    RawDatabase db(path);
    RawStatement counted(db, "select count(*) from T_Rows");
    counted.step();
    if (static_cast<std::size_t>(sqlite3_column_int64(counted.get(), 0)) != count) fail("row count of " + path);
}

void libraryWrites(std::size_t count, int withRowIdQuery, Stopwatch& watch, Extras& extras) {
    copyFile(emptyInstanceFile(), kWorkFile);
    VNLSession* session = openSession(kWorkFile);
    const auto& values = rowValues(count);
    ResultMsg committed;
    {
        InstanceDataManager manager(session, 0);
        ITableData row = rowsRecord();
        resetPeakMemory();
        const double before = static_cast<double>(residentBytes());
        watch.start();
        for (std::size_t i = 0; i < count; ++i) {
            for (int c = 0; c < kRowColumns; ++c) row.columnValues[c] = values[i].text[c];
            manager.addITableData(row, withRowIdQuery);
        }
        extras["text_bytes"] = static_cast<double>(session->pendingSql().size());
        extras["queued_peak_bytes"] = static_cast<double>(peakResidentBytes()) - before;
        committed = session->commit();
        watch.stop();
        extras["peak_bytes"] = static_cast<double>(peakResidentBytes()) - before;
    }
    delete session;
    if (committed.code != 0) fail("commit: " + committed.message.substr(0, 200));
    if (withRowIdQuery == 1 && committed.message != std::to_string(count) + ";") fail("row id " + committed.message);
    expectRows(kWorkFile, count);
    removeFile(kWorkFile);
}

void rawExec(std::size_t count, bool withRowIdQuery, Stopwatch& watch) {
    copyFile(emptyInstanceFile(), kWorkFile);
    const std::string sql = insertText(count, withRowIdQuery);
    {
        RawDatabase db(kWorkFile);
        watch.start();
        db.exec("BEGIN IMMEDIATE");
        db.exec(sql);
        db.exec("COMMIT");
        watch.stop();
    }
    expectRows(kWorkFile, count);
    removeFile(kWorkFile);
}

void bindRow(sqlite3_stmt* insert, const RowValues& row) {
    sqlite3_bind_int64(insert, 1, row.first);
    sqlite3_bind_text(insert, 2, row.text[1].data(), static_cast<int>(row.text[1].size()), SQLITE_STATIC);
    sqlite3_bind_double(insert, 3, row.third);
    sqlite3_bind_text(insert, 4, row.text[3].data(), static_cast<int>(row.text[3].size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 5, row.fifth);
    sqlite3_bind_text(insert, 6, row.text[5].data(), static_cast<int>(row.text[5].size()), SQLITE_STATIC);
}

void rawPrepared(std::size_t count, bool withRowIdQuery, bool logLines, Stopwatch& watch) {
    copyFile(emptyInstanceFile(), kWorkFile);
    const auto& values = rowValues(count);
    {
        RawDatabase db(kWorkFile);
        watch.start();
        RawStatement insert(db, "insert into T_Rows(c1,c2,c3,c4,c5,c6) values(?,?,?,?,?,?)");
        RawStatement rowId(db, kRowIdQuery);
        db.exec("BEGIN IMMEDIATE");
        for (std::size_t i = 0; i < count; ++i) {
            if (logLines) rawDebugLine(kAddRun);
            bindRow(insert.get(), values[i]);
            insert.step();
            insert.reset();
            if (withRowIdQuery) {
                rowId.step();
                rowId.reset();
            }
            if (logLines) rawDebugLine(kAddRunEnd);
        }
        db.exec("COMMIT");
        watch.stop();
    }
    expectRows(kWorkFile, count);
    removeFile(kWorkFile);
}

}  // namespace

void registerRowWriteCases() {
    struct Work {
        const char* group;
        int withRowIdQuery;
        const char* prepared;
        const char* preparedWithLog;
    };
    const Work works[] = {
        {"bulk writes", 0, "raw prepared insert", "raw prepared insert + log lines"},
        {"writes with row-id query", 1, "raw prepared insert+query", "raw prepared insert+query + log lines"},
    };
    for (const Work& work : works) {
        const int q = work.withRowIdQuery;
        for (const Size& size : kRowSizes) {
            addCase(work.group, kLibrary, size.rows, size.iterations,
                    [q](std::size_t n, Stopwatch& w, Extras& e) { libraryWrites(n, q, w, e); });
            // sqlite3_exec steps every row-id query over the whole table, so
            // the same text costs the square of the rows: only the smallest size.
            if (q == 0 || size.rows == kRowSizes[0].rows) {
                addCase(work.group, "raw sqlite3_exec same text", size.rows, q == 0 ? size.iterations : 1,
                        [q](std::size_t n, Stopwatch& w, Extras&) { rawExec(n, q == 1, w); });
            }
            addCase(work.group, work.prepared, size.rows, size.iterations,
                    [q](std::size_t n, Stopwatch& w, Extras&) { rawPrepared(n, q == 1, false, w); });
            addCase(work.group, work.preparedWithLog, size.rows, size.iterations,
                    [q](std::size_t n, Stopwatch& w, Extras&) { rawPrepared(n, q == 1, true, w); });
            addDebugOffCase(
                work.group, size.rows, size.iterations,
                [q](std::size_t n, Stopwatch& w, Extras& e) { libraryWrites(n, q, w, e); }, work.prepared);
        }
    }
}

}  // namespace vnl::bench
