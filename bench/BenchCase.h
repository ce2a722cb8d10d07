#pragma once

// Registration of the benchmark cases. A case is one variant of one piece of
// work at one size: the library, a further library variant ("library, ..."),
// or a raw twin doing the same work on the same rows. The final table gives
// every twin the ratio of the group's library to it, and every further
// library variant its ratio to the twin it names.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace vnl::bench {

constexpr const char* kLibrary = "library";
constexpr const char* kLibraryDebugOff = "library, debug off";
constexpr const char* kLibraryRowReader = "library, row reader";

// Measures only what lies between start() and stop(); set-up stays outside.
class Stopwatch {
public:
    void start() { _begin = std::chrono::steady_clock::now(); }
    void stop() { _seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - _begin).count(); }
    // Time measured elsewhere (in a second process).
    void add(double seconds) { _seconds += seconds; }
    double seconds() const { return _seconds; }

private:
    std::chrono::steady_clock::time_point _begin;
    double _seconds = 0;
};

// What one run of a case hands back besides its time: named values, shown
// as counters and in the memory lines of the table.
using Extras = std::map<std::string, double>;

// The body runs the work once on rows rows, timing it with the stopwatch.
using CaseBody = std::function<void(std::size_t rows, Stopwatch& watch, Extras& extras)>;

// Registers group/variant/rows, run iterations times (in turns with the
// other cases of its group and size; the fastest counts). A library variant
// other than "library" names in ratioTwin the twin its ratio is taken against.
void addCase(const std::string& group, const std::string& variant, std::size_t rows, int iterations, CaseBody body,
             const std::string& ratioTwin = "");

// Registers group/"library, debug off"/rows: the body runs in a second
// process of the benchmark program, in a working folder whose VNlog.conf
// turns the DEBUG level off (the logger reads its settings once per process).
void addDebugOffCase(const std::string& group, std::size_t rows, int iterations, CaseBody body,
                     const std::string& ratioTwin);

// The sizes of the write and query cases, with the iterations each gets.
struct Size {
    std::size_t rows;
    int iterations;
};
extern const Size kRowSizes[3];

// Each file of cases registers itself through one of these.
void registerRowWriteCases();
void registerRowQueryCases();
void registerBlobCases();
void registerSchemaCases();
void registerSchemaToolCases();
void registerCapiCases();
void registerPortableCases();
// Registers nothing in a build without the PostgreSQL connector.
void registerServerCases();

}  // namespace vnl::bench

namespace vnl::bench {
// Keeps the compiler from dropping work whose result is otherwise unused.
void keepValue(double value);
}  // namespace vnl::bench
