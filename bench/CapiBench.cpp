// The C interface against the C++ interface on the same work in the same
// run: N rows queued one by one and committed once, and every row of the
// table queried into the interface's own result (a vnl_rows handle, a list
// of records). The C interface is the case measured; the C++ interface is
// its twin, with its statement echo off as the C sessions' is.

#include <list>

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "InterfaceTwins.h"
#include "RawSqlite.h"
#include "VarnelSpace/vnl.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr const char* kWorkFile = "bench_capi.db";
constexpr const char* kCxxTwin = "C++ interface";

void expectCode(int code, const char* what) {
    if (code != 0) fail(std::string(what) + ": " + vnl_last_message());
}

// One service of the C interface for the process, opened on first use.
vnl_service* cService() {
    static vnl_service* made = [] {
        vnl_service* service = nullptr;
        expectCode(vnl_service_create(&service), "vnl_service_create");
        return service;
    }();
    return made;
}

void cWrites(std::size_t count, Stopwatch& watch) {
    copyFile(emptyInstanceFile(), kWorkFile);
    vnl_instance* instance = nullptr;
    expectCode(vnl_instance_open(cService(), kWorkFile, &instance), "vnl_instance_open");
    const auto& values = rowValues(count);
    const char* columns[kRowColumns];
    for (int c = 0; c < kRowColumns; ++c) columns[c] = kRowColumnNames[c];
    const char* row[kRowColumns];
    watch.start();
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < kRowColumns; ++c) row[c] = values[i].text[c].c_str();
        if (vnl_instance_add_row(instance, kRowsTable, kRowColumns, columns, row) != 0) fail(vnl_last_message());
    }
    expectCode(vnl_instance_commit(instance), "vnl_instance_commit");
    watch.stop();
    vnl_instance_free(instance);
    expectStoredRows(kWorkFile, count);
    removeFile(kWorkFile);
}

void cQuery(std::size_t count, Stopwatch& watch) {
    vnl_instance* instance = nullptr;
    expectCode(vnl_instance_open(cService(), filledInstanceFile(count).c_str(), &instance), "vnl_instance_open");
    vnl_rows* rows = nullptr;
    watch.start();
    expectCode(vnl_instance_query(instance, kRowsTable, nullptr, 0, nullptr, 0, &rows), "vnl_instance_query");
    watch.stop();
    if (static_cast<std::size_t>(vnl_rows_count(rows)) != count || vnl_rows_column_count(rows) != kRowColumns + 1) {
        fail("C query rows");
    }
    vnl_rows_free(rows);
    vnl_instance_free(instance);
}

}  // namespace

void registerCapiCases() {
    // The two larger sizes of the row cases.
    for (const Size& size : {kRowSizes[1], kRowSizes[2]}) {
        addCase("C interface writes", kLibrary, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { cWrites(n, w); });
        addCase("C interface writes", kCxxTwin, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { cxxInterfaceWrites(kWorkFile, n, w); });
        addCase("C interface queries", kLibrary, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { cQuery(n, w); });
        addCase("C interface queries", kCxxTwin, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { cxxInterfaceQuery(n, w); });
    }
}

}  // namespace vnl::bench
