// Row queries over N rows: both overloads of getITableData against a raw
// step loop that turns every value into text and keeps it.

#include <array>
#include <list>

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "RawSqlite.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr int kSelected = kRowColumns + 1;

void libraryQuery(std::size_t count, bool tableOverload, Stopwatch& watch) {
    VNLSession* session = openSession(filledInstanceFile(count));
    std::list<ITableData> rows;
    ResultMsg result;
    {
        InstanceDataManager manager(session, tableOverload ? 1 : 0);
        const std::vector<MNormalColumn> columns = rowQueryColumns();
        watch.start();
        result = tableOverload ? manager.getITableData(kRowsTable, {}, rows, nullptr)
                               : manager.getITableData(kRowsTable, columns, {}, rows, nullptr);
        watch.stop();
    }
    delete session;
    if (result.code != 0) fail("query: " + result.message);
    if (rows.size() != count || rows.front().columnCount != kSelected) {
        fail("query rows: " + std::to_string(rows.size()) + " rows of " +
             std::to_string(rows.empty() ? 0 : rows.front().columnCount) + " columns");
    }
}

void rawQuery(std::size_t count, Stopwatch& watch) {
    RawDatabase db(filledInstanceFile(count));
    std::vector<std::array<std::string, kSelected>> rows;
    watch.start();
    RawStatement select(db, "SELECT id, c1, c2, c3, c4, c5, c6 from T_Rows");
    while (select.step()) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < kSelected; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), c));
            row[static_cast<size_t>(c)].assign(text != nullptr ? text : "",
                                               static_cast<size_t>(sqlite3_column_bytes(select.get(), c)));
        }
    }
    watch.stop();
    if (rows.size() != count) fail("raw query rows");
}

}  // namespace

void registerRowQueryCases() {
    for (bool tableOverload : {true, false}) {
        const char* group = tableOverload ? "queries, table overload" : "queries, column overload";
        for (const Size& size : kRowSizes) {
            addCase(group, kLibrary, size.rows, size.iterations,
                    [tableOverload](std::size_t n, Stopwatch& w, Extras&) { libraryQuery(n, tableOverload, w); });
            addCase(group, "raw step loop to text", size.rows, size.iterations,
                    [](std::size_t n, Stopwatch& w, Extras&) { rawQuery(n, w); });
        }
    }
}

}  // namespace vnl::bench
