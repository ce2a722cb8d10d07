// Row queries over N rows: both overloads of getITableData against a raw
// step loop that fills the same records, and the row reader against a raw
// step loop that turns every value into text and keeps it.

#include <array>
#include <charconv>
#include <list>

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "RawSqlite.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr int kSelected = kRowColumns + 1;
constexpr const char* kSelect = "SELECT id, c1, c2, c3, c4, c5, c6 from T_Rows";

void expectRows(std::size_t got, int columns, std::size_t count) {
    if (got != count || columns != kSelected) {
        fail("query rows: " + std::to_string(got) + " rows of " + std::to_string(columns) + " columns");
    }
}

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
    expectRows(rows.size(), rows.empty() ? 0 : rows.front().columnCount, count);
}

// The reader runs once untimed first, so that SQLite's page cache of the
// connection is full before the measured pass: the growth measured is then
// the reader's own.
void libraryReader(std::size_t count, bool tableOverload, Stopwatch& watch, Extras& extras) {
    VNLSession* session = openSession(filledInstanceFile(count));
    std::size_t seen = 0;
    std::size_t bytes = 0;
    int columnCount = 0;
    ResultMsg result;
    {
        InstanceDataManager manager(session, tableOverload ? 1 : 0);
        const std::vector<MNormalColumn> columns = rowQueryColumns();
        const auto onRow = [&](const ITableData& row) {
            ++seen;
            columnCount = row.columnCount;
            for (int c = 0; c < row.columnCount; ++c) bytes += row.columnValues[c].size();
            return true;
        };
        const auto read = [&] {
            return tableOverload ? manager.forEachITableData(kRowsTable, {}, nullptr, onRow)
                                 : manager.forEachITableData(kRowsTable, columns, {}, nullptr, onRow);
        };
        read();
        seen = 0;
        resetPeakMemory();
        const double before = static_cast<double>(residentBytes());
        watch.start();
        result = read();
        watch.stop();
        extras["resident_growth_bytes"] = static_cast<double>(peakResidentBytes()) - before;
    }
    delete session;
    keepValue(static_cast<double>(bytes));
    if (result.code != 0) fail("reader: " + result.message);
    expectRows(seen, columnCount, count);
}

void rawQueryToText(std::size_t count, Stopwatch& watch) {
    RawDatabase db(filledInstanceFile(count));
    std::vector<std::array<std::string, kSelected>> rows;
    watch.start();
    RawStatement select(db, kSelect);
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

// The records getITableData hands out: names, kinds and value texts alike
// (integers in decimal, reals as printf's "%.15g", texts as stored).
void rawQueryToRecords(std::size_t count, Stopwatch& watch) {
    RawDatabase db(filledInstanceFile(count));
    const std::vector<MNormalColumn> columns = rowQueryColumns();
    std::list<ITableData> rows;
    watch.start();
    RawStatement select(db, kSelect);
    sqlite3_stmt* statement = select.get();
    while (select.step()) {
        ITableData& row = rows.emplace_back();
        row.tableName = kRowsTable;
        row.columnCount = kSelected;
        for (int c = 0; c < kSelected; ++c) {
            row.columnNames[c] = columns[static_cast<size_t>(c)].innerName;
            row.columnTypes[c] = columns[static_cast<size_t>(c)].DataType;
            char digits[32];
            switch (row.columnTypes[c]) {
                case 1: {
                    const auto end =
                        std::to_chars(digits, digits + sizeof digits, sqlite3_column_int(statement, c)).ptr;
                    row.columnValues[c].assign(digits, end);
                    break;
                }
                case 3: {
                    const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_double(statement, c),
                                                   std::chars_format::general, 15)
                                         .ptr;
                    row.columnValues[c].assign(digits, end);
                    break;
                }
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.columnValues[c].assign(text != nullptr ? text : "",
                                               static_cast<size_t>(sqlite3_column_bytes(statement, c)));
                    break;
                }
            }
        }
    }
    watch.stop();
    expectRows(rows.size(), rows.empty() ? 0 : rows.front().columnCount, count);
}

}  // namespace

void registerRowQueryCases() {
    for (bool tableOverload : {true, false}) {
        const char* group = tableOverload ? "queries, table overload" : "queries, column overload";
        for (const Size& size : kRowSizes) {
            addCase(group, kLibrary, size.rows, size.iterations,
                    [tableOverload](std::size_t n, Stopwatch& w, Extras&) { libraryQuery(n, tableOverload, w); });
            addCase(group, "raw step loop into records", size.rows, size.iterations,
                    [](std::size_t n, Stopwatch& w, Extras&) { rawQueryToRecords(n, w); });
            addCase(group, "raw step loop to text", size.rows, size.iterations,
                    [](std::size_t n, Stopwatch& w, Extras&) { rawQueryToText(n, w); });
            addCase(
                group, kLibraryRowReader, size.rows, size.iterations,
                [tableOverload](std::size_t n, Stopwatch& w, Extras& e) { libraryReader(n, tableOverload, w, e); },
                "raw step loop to text");
        }
    }
}

}  // namespace vnl::bench
