// Runs every case and prints, after Google Benchmark's own lines, one table
// of rows per second with each twin's ratio, the peak memory of the bulk
// writes and how the per-row cost grows from 100,000 to 1,000,000 rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <tuple>
#include <vector>

#include "BenchCase.h"
#include "BenchEnv.h"

namespace vnl::bench {

const Size kRowSizes[3] = {{10000, 5}, {100000, 3}, {1000000, 1}};

namespace {

struct CaseKey {
    std::string group;
    std::string variant;
    std::size_t rows;
    bool operator<(const CaseKey& other) const {
        return std::tie(group, variant, rows) < std::tie(other.group, other.variant, other.rows);
    }
};

struct Outcome {
    double rowsPerSecond = 0;
    Extras extras;
};

std::vector<CaseKey>& registered() {
    static std::vector<CaseKey> keys;
    return keys;
}

std::map<std::string, CaseKey>& keysByName() {
    static std::map<std::string, CaseKey> keys;
    return keys;
}

std::map<CaseKey, Outcome>& outcomes() {
    static std::map<CaseKey, Outcome> found;
    return found;
}

std::string withSeparators(double value) {
    std::string digits = std::to_string(static_cast<long long>(value + 0.5));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

const Outcome* outcomeOf(const std::string& group, const std::string& variant, std::size_t rows) {
    auto found = outcomes().find(CaseKey{group, variant, rows});
    return found == outcomes().end() ? nullptr : &found->second;
}

void printRatios(std::ostream& out) {
    out << "\nRows per second; ratio = library rows/s divided by the twin's (higher is better for the library).\n"
        << "Standard output of the library (batches printed by commit, query texts) went to /dev/null.\n\n";
    out << std::left << std::setw(26) << "work" << std::right << std::setw(10) << "rows" << "  " << std::left
        << std::setw(26) << "variant" << std::right << std::setw(14) << "rows/s" << std::setw(9) << "ratio"
        << "\n";
    std::string lastGroup;
    std::size_t lastRows = 0;
    for (const CaseKey& key : registered()) {
        const Outcome* outcome = outcomeOf(key.group, key.variant, key.rows);
        if (outcome == nullptr) continue;
        const bool sameLine = key.group == lastGroup && key.rows == lastRows;
        out << std::left << std::setw(26) << (sameLine ? "" : key.group) << std::right << std::setw(10)
            << (sameLine ? "" : withSeparators(static_cast<double>(key.rows))) << "  " << std::left << std::setw(26)
            << key.variant << std::right << std::setw(14) << withSeparators(outcome->rowsPerSecond);
        const Outcome* library = outcomeOf(key.group, kLibrary, key.rows);
        if (key.variant != kLibrary && library != nullptr && outcome->rowsPerSecond > 0) {
            out << std::setw(9) << fixed(library->rowsPerSecond / outcome->rowsPerSecond, 2);
        }
        out << "\n";
        lastGroup = key.group;
        lastRows = key.rows;
    }
}

void printMemory(std::ostream& out) {
    bool header = false;
    for (const auto& [key, outcome] : outcomes()) {
        auto peak = outcome.extras.find("peak_bytes");
        auto queued = outcome.extras.find("queued_peak_bytes");
        auto text = outcome.extras.find("text_bytes");
        if (peak == outcome.extras.end() || text == outcome.extras.end() || queued == outcome.extras.end()) continue;
        if (!header) {
            out << "\nPeak memory of a bulk write (resident peak above the resident size before the first row):\n";
            header = true;
        }
        const double perRow = (peak->second - text->second) / static_cast<double>(key.rows);
        if (peak->second <= 0) {
            out << "  " << key.group << ", " << key.variant << ", " << withSeparators(static_cast<double>(key.rows))
                << " rows: no growth above the start (memory freed by earlier runs was reused)\n";
            continue;
        }
        out << "  " << key.group << ", " << key.variant << ", " << withSeparators(static_cast<double>(key.rows))
            << " rows: peak " << fixed(peak->second / 1048576.0, 1) << " MiB (while queueing "
            << fixed(queued->second / 1048576.0, 1) << " MiB), pending text "
            << fixed(text->second / 1048576.0, 1) << " MiB, " << fixed(perRow, 1) << " bytes per row beyond the text\n";
    }
}

void printGrowth(std::ostream& out) {
    bool header = false;
    std::vector<std::string> groups;
    for (const CaseKey& key : registered()) {
        if (key.variant == kLibrary && std::find(groups.begin(), groups.end(), key.group) == groups.end()) {
            groups.push_back(key.group);
        }
    }
    for (const std::string& group : groups) {
        const Outcome* small = outcomeOf(group, kLibrary, 100000);
        const Outcome* large = outcomeOf(group, kLibrary, 1000000);
        if (small == nullptr || large == nullptr || large->rowsPerSecond <= 0) continue;
        if (!header) {
            out << "\nPer-row cost of the library at 1,000,000 rows divided by that at 100,000:\n";
            header = true;
        }
        out << "  " << group << ": " << fixed(small->rowsPerSecond / large->rowsPerSecond, 2) << "\n";
    }
}

// Google Benchmark's console lines, and the table at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            auto key = keysByName().find(run.run_name.function_name);
            if (key == keysByName().end() || run.iterations == 0) continue;
            Outcome outcome;
            const double secondsPerIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            outcome.rowsPerSecond = static_cast<double>(key->second.rows) / secondsPerIteration;
            for (const auto& [name, counter] : run.counters) outcome.extras[name] = counter.value;
            outcomes()[key->second] = outcome;
        }
    }

    void Finalize() override {
        std::ostream& out = GetOutputStream();
        printRatios(out);
        printMemory(out);
        printGrowth(out);
        out.flush();
    }
};

}  // namespace

void addCase(const std::string& group, const std::string& variant, std::size_t rows, int iterations,
             CaseBody body) {
    const std::string name = group + "/" + variant + "/" + std::to_string(rows);
    CaseKey key{group, variant, rows};
    registered().push_back(key);
    keysByName()[name] = key;
    benchmark::RegisterBenchmark(name.c_str(), [rows, body](benchmark::State& state) {
        Extras kept;
        for (auto _ : state) {
            Stopwatch watch;
            Extras extras;
            body(rows, watch, extras);
            state.SetIterationTime(watch.seconds());
            for (const auto& [extra, value] : extras) kept[extra] = std::max(kept[extra], value);
        }
        for (const auto& [extra, value] : kept) state.counters[extra] = value;
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rows));
    })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace vnl::bench

int main(int argc, char** argv) {
    vnl::bench::silenceLibraryOutput();
    vnl::bench::registerRowWriteCases();
    vnl::bench::registerRowQueryCases();
    vnl::bench::registerBlobCases();
    vnl::bench::registerSchemaCases();
    benchmark::Initialize(&argc, argv);
    vnl::bench::TableReporter reporter;
    reporter.SetOutputStream(&vnl::bench::report());
    reporter.SetErrorStream(&vnl::bench::report());
    vnl::bench::report() << "Standard output of the library goes to /dev/null during the benchmarks." << std::endl;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

void vnl::bench::keepValue(double value) { benchmark::DoNotOptimize(value); }
