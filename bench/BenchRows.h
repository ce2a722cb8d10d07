#pragma once

// The rows of the row benchmarks and the instance files that hold them,
// declared without the library's headers so that a benchmark over another
// interface (Portable.h) can use them too. Defined in BenchData.cpp.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vnl::bench {

// The six-column instance table: integer, text of 20 characters (a quote in
// every tenth row), real, text of 40, integer, text of 10.
constexpr const char* kRowsTable = "T_Rows";
constexpr int kRowColumns = 6;
extern const std::array<const char*, kRowColumns> kRowColumnNames;
extern const std::array<int, kRowColumns> kRowColumnKinds;

// Row i of every benchmark, as the host hands it in (texts) and as a raw
// program binds it (typed values). The vector may hold more than count rows.
struct RowValues {
    std::array<std::string, kRowColumns> text;
    std::int64_t first = 0;
    double third = 0;
    std::int64_t fifth = 0;
};
const std::vector<RowValues>& rowValues(std::size_t count);

// An instance file of the model with T_Rows and T_Blob, with no rows.
const std::string& emptyInstanceFile();
// The same holding rows 0..count-1 in T_Rows.
const std::string& filledInstanceFile(std::size_t count);

}  // namespace vnl::bench
