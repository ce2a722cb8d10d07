// The portable layer (Portable.h) against the C++ interface on the same work
// in the same run: N rows queued one by one and committed once, and every row
// of the table queried into a list of records. The layer is the case
// measured; the C++ interface is its twin. This unit sees only the layer:
// its classes live in their own inline namespace, so the twin's unit and
// this one link into one program.

#include <list>

#include "BenchCase.h"
#include "BenchEnv.h"
#include "BenchRows.h"
#include "InterfaceTwins.h"
#include "RawSqlite.h"
#include "VarnelSpace/Portable.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr const char* kWorkFile = "bench_portable.db";
constexpr const char* kCxxTwin = "C++ interface";

// One service of the layer for the process, never destroyed: destroying a
// service destroys the process-wide log the other cases use.
VNLService& layerService() {
    static VNLService* made = new VNLService();
    return *made;
}

VNLSession* layerSession(const std::string& path) {
    VNLSession* session = nullptr;
    ResultMsg opened = layerService().createSession(path, session);
    if (session == nullptr) fail("layer session on " + path + ": " + opened.message);
    return session;
}

void layerWrites(std::size_t count, Stopwatch& watch) {
    copyFile(emptyInstanceFile(), kWorkFile);
    VNLSession* session = layerSession(kWorkFile);
    const auto& values = rowValues(count);
    ResultMsg committed;
    {
        InstanceDataManager manager(session, 1);
        ITableData row;
        row.tableName = kRowsTable;
        row.columnCount = kRowColumns;
        for (int c = 0; c < kRowColumns; ++c) {
            row.columnNames[c] = kRowColumnNames[c];
            row.columnTypes[c] = kRowColumnKinds[c];
        }
        VNLService::setStatementEcho(false);
        watch.start();
        for (std::size_t i = 0; i < count; ++i) {
            for (int c = 0; c < kRowColumns; ++c) row.columnValues[c] = values[i].text[c];
            manager.addITableData(row, 0);
        }
        committed = session->commit();
        watch.stop();
        VNLService::setStatementEcho(true);
    }
    delete session;
    if (committed.code != 0) fail("layer commit: " + committed.message.substr(0, 200));
    expectStoredRows(kWorkFile, count);
    removeFile(kWorkFile);
}

void layerQuery(std::size_t count, Stopwatch& watch) {
    VNLSession* session = layerSession(filledInstanceFile(count));
    std::list<ITableData> rows;
    ResultMsg result;
    {
        InstanceDataManager manager(session, 1);
        VNLService::setStatementEcho(false);
        watch.start();
        result = manager.getITableData(kRowsTable, {}, rows, nullptr);
        watch.stop();
        VNLService::setStatementEcho(true);
    }
    delete session;
    if (result.code != 0) fail("layer query: " + result.message);
    if (rows.size() != count || rows.front().columnCount != kRowColumns + 1) fail("layer query rows");
}

}  // namespace

void registerPortableCases() {
    // The two larger sizes of the row cases.
    for (const Size& size : {kRowSizes[1], kRowSizes[2]}) {
        addCase("Portable.h writes", kLibrary, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { layerWrites(n, w); });
        addCase("Portable.h writes", kCxxTwin, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { cxxInterfaceWrites(kWorkFile, n, w); });
        addCase("Portable.h queries", kLibrary, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { layerQuery(n, w); });
        addCase("Portable.h queries", kCxxTwin, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { cxxInterfaceQuery(n, w); });
    }
}

}  // namespace vnl::bench
