// Runs every case and prints, after Google Benchmark's own lines, one table
// of rows per second with each ratio, the peak memory of the bulk writes and
// the row reader, and how the per-row cost grows from 100,000 to 1,000,000
// rows (per table from 100 to 1,000 tables for the schema tools). Each round
// of a "library, debug off" case runs in a second process of this program
// (started with kDebugOffChild), which hands its figure back in a file.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <tuple>
#include <vector>

#include "BenchCase.h"
#include "BenchEnv.h"
#include "RawSqlite.h"

namespace vnl::bench {

const Size kRowSizes[3] = {{10000, 5}, {100000, 3}, {1000000, 2}};

namespace {

// The flag that makes the program the second process: --vnl_debug_off_child=<results file>.
constexpr const char* kDebugOffChild = "--vnl_debug_off_child=";
constexpr const char* kDebugOffFolder = "debug_off";
// The built-in settings of the library's logger with the DEBUG level off.
constexpr const char* kDebugOffConf =
    "* GLOBAL:\n"
    "    FORMAT = \"%datetime{%Y-%M-%d%  %H:%m:%s,%g}[%level] %msg\"\n"
    "    FILENAME = \"log/%datetime{%Y%M%d}.log\"\n"
    "    ENABLED = true\n"
    "    TO_FILE = true\n"
    "    TO_STANDARD_OUTPUT = false\n"
    "    SUBSECOND_PRECISION = 3\n"
    "    LOG_FLUSH_THRESHOLD = 0\n"
    "    PERFORMANCE_TRACKING = false\n"
    "* DEBUG:\n"
    "    ENABLED = false\n";

// Empty in the first process; the results file in the second.
std::string& debugOffResults() {
    static std::string path;
    return path;
}
bool isDebugOffChild() { return !debugOffResults().empty(); }

// The fastest round of a case gives its rows per second: load from elsewhere
// on a shared machine only ever slows a round down.
constexpr const char* kBestSeconds = "best_seconds";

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

// The twin each further library variant is compared with.
std::map<CaseKey, std::string>& ratioTwins() {
    static std::map<CaseKey, std::string> twins;
    return twins;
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
    out << "\nRows per second, from the fastest round of each case (the cases of one work and size take\n"
        << "turns). Ratio on a twin's line: the library's rows/s divided by the twin's. On the line of a\n"
        << "further library variant: its rows/s divided by those of the twin it is measured against\n"
        << "(\"library, debug off\": the raw twin without log lines; \"library, row reader\": \"raw step\n"
        << "loop to text\"). Higher is better for the library. Standard output of the library went to\n"
        << "/dev/null.\n\n";
    out << std::left << std::setw(34) << "work" << std::right << std::setw(10) << "rows"
        << "  " << std::left << std::setw(38) << "variant" << std::right << std::setw(14) << "rows/s" << std::setw(9)
        << "ratio"
        << "\n";
    std::string lastGroup;
    std::size_t lastRows = 0;
    for (const CaseKey& key : registered()) {
        const Outcome* outcome = outcomeOf(key.group, key.variant, key.rows);
        if (outcome == nullptr) continue;
        const bool sameLine = key.group == lastGroup && key.rows == lastRows;
        out << std::left << std::setw(34) << (sameLine ? "" : key.group) << std::right << std::setw(10)
            << (sameLine ? "" : withSeparators(static_cast<double>(key.rows))) << "  " << std::left << std::setw(38)
            << key.variant << std::right << std::setw(14) << withSeparators(outcome->rowsPerSecond);
        const auto twin = ratioTwins().find(key);
        const Outcome* above = twin != ratioTwins().end() ? outcome : outcomeOf(key.group, kLibrary, key.rows);
        const Outcome* below = twin != ratioTwins().end() ? outcomeOf(key.group, twin->second, key.rows) : outcome;
        if (key.variant != kLibrary && above != nullptr && below != nullptr && below->rowsPerSecond > 0) {
            out << std::setw(9) << fixed(above->rowsPerSecond / below->rowsPerSecond, 2);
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
            << fixed(queued->second / 1048576.0, 1) << " MiB), pending text " << fixed(text->second / 1048576.0, 1)
            << " MiB, " << fixed(perRow, 1) << " bytes per row beyond the text\n";
    }
}

void printReaderMemory(std::ostream& out) {
    bool header = false;
    for (const auto& [key, outcome] : outcomes()) {
        auto growth = outcome.extras.find("resident_growth_bytes");
        if (growth == outcome.extras.end()) continue;
        if (!header) {
            out << "\nResident memory of the row reader (peak above the resident size before the query):\n";
            header = true;
        }
        out << "  " << key.group << ", " << withSeparators(static_cast<double>(key.rows))
            << " rows: " << fixed(growth->second / 1048576.0, 2) << " MiB\n";
    }
}

// How the cost per unit grows: per row from 100,000 to 1,000,000 rows, per
// table from 100 to 1,000 tables (the schema tools).
void printGrowth(std::ostream& out) {
    struct Step {
        std::size_t small;
        std::size_t large;
        const char* header;
    };
    const Step steps[] = {{100000, 1000000, "Per-row cost at 1,000,000 rows divided by that at 100,000:"},
                          {100, 1000, "Per-table cost at 1,000 tables divided by that at 100:"}};
    std::vector<std::pair<std::string, std::string>> cases;
    for (const CaseKey& key : registered()) {
        const auto pair = std::make_pair(key.group, key.variant);
        if (std::find(cases.begin(), cases.end(), pair) == cases.end()) cases.push_back(pair);
    }
    for (const Step& step : steps) {
        bool header = false;
        for (const auto& [group, variant] : cases) {
            const Outcome* small = outcomeOf(group, variant, step.small);
            const Outcome* large = outcomeOf(group, variant, step.large);
            if (small == nullptr || large == nullptr || large->rowsPerSecond <= 0) continue;
            if (!header) {
                out << "\n" << step.header << "\n";
                header = true;
            }
            out << "  " << std::left << std::setw(28) << group << std::setw(36) << variant << std::right
                << fixed(small->rowsPerSecond / large->rowsPerSecond, 2) << "\n";
        }
    }
}

void printTable(std::ostream& out) {
    printRatios(out);
    printMemory(out);
    printReaderMemory(out);
    printGrowth(out);
    out.flush();
}

// Google Benchmark's console lines; the outcomes are kept for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override;
};

std::string caseName(const CaseKey& key) { return key.group + "/" + key.variant + "/" + std::to_string(key.rows); }

// Keeps the fastest round of a case and the largest of each extra.
void keepOutcome(const CaseKey& key, const Outcome& outcome) {
    auto [kept, fresh] = outcomes().emplace(key, outcome);
    if (fresh) return;
    kept->second.rowsPerSecond = std::max(kept->second.rowsPerSecond, outcome.rowsPerSecond);
    for (const auto& [name, value] : outcome.extras) {
        kept->second.extras[name] = std::max(kept->second.extras[name], value);
    }
}

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
        auto key = keysByName().find(run.run_name.function_name);
        if (key == keysByName().end() || run.iterations == 0) continue;
        Outcome outcome;
        for (const auto& [name, counter] : run.counters) outcome.extras[name] = counter.value;
        const auto best = outcome.extras.find(kBestSeconds);
        const double seconds = best != outcome.extras.end() && best->second > 0
                                   ? best->second
                                   : run.real_accumulated_time / static_cast<double>(run.iterations);
        outcome.rowsPerSecond = static_cast<double>(key->second.rows) / seconds;
        keepOutcome(key->second, outcome);
    }
}

struct PendingCase {
    CaseKey key;
    int rounds;
    CaseBody body;
    bool debugOff;
};

std::vector<PendingCase>& pendingCases() {
    static std::vector<PendingCase> cases;
    return cases;
}

// Adds the case to the table, to be registered by registerInterleaved.
void addPending(const CaseKey& key, int rounds, CaseBody body, bool debugOff, const std::string& ratioTwin) {
    registered().push_back(key);
    if (!ratioTwin.empty()) ratioTwins()[key] = ratioTwin;
    keysByName()[caseName(key)] = key;
    pendingCases().push_back(PendingCase{key, rounds, std::move(body), debugOff});
}

void registerBenchmark(const std::string& name, std::size_t rows, const CaseBody& body) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [rows, body](benchmark::State& state) {
            Extras kept;
            double best = 0;
            for (auto _ : state) {
                Stopwatch watch;
                Extras extras;
                body(rows, watch, extras);
                state.SetIterationTime(watch.seconds());
                if (best == 0 || watch.seconds() < best) best = watch.seconds();
                for (const auto& [extra, value] : extras) kept[extra] = std::max(kept[extra], value);
            }
            for (const auto& [extra, value] : kept) state.counters[extra] = value;
            state.counters[kBestSeconds] = best;
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rows));
        })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// The second process's outcomes, one line per case: name, rows/s, then name=value extras.
void writeOutcomes(const std::string& path) {
    std::ofstream out(path);
    out << std::setprecision(17);
    for (const auto& [key, outcome] : outcomes()) {
        out << caseName(key) << '\t' << outcome.rowsPerSecond;
        for (const auto& [name, value] : outcome.extras) out << '\t' << name << '=' << value;
        out << '\n';
    }
}

// The outcome the second process wrote for name; rows/s 0 when there is none.
Outcome readOutcome(const std::string& path, const std::string& wanted) {
    std::ifstream in(path);
    std::string line;
    Outcome outcome;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, field;
        if (!std::getline(fields, name, '\t') || name != wanted || !std::getline(fields, field, '\t')) continue;
        outcome.rowsPerSecond = std::stod(field);
        while (std::getline(fields, field, '\t')) {
            const auto equals = field.find('=');
            if (equals != std::string::npos)
                outcome.extras[field.substr(0, equals)] = std::stod(field.substr(equals + 1));
        }
    }
    return outcome;
}

std::string exactFilter(const std::string& name) {
    std::string pattern = "^";
    for (char c : name) {
        if (std::strchr(".[]{}()*+?^$|\\", c) != nullptr) pattern += '\\';
        pattern += c;
    }
    return pattern + "/";
}

// Runs the case name once in a second process of this program, in a fresh
// folder with a VNlog.conf that turns DEBUG off; its console lines go where
// the report goes.
Outcome runInDebugOffProcess(const std::string& name) {
    namespace fs = std::filesystem;
    fs::remove_all(kDebugOffFolder);
    fs::create_directory(kDebugOffFolder);
    std::ofstream(std::string(kDebugOffFolder) + "/VNlog.conf") << kDebugOffConf;
    const std::string results = (fs::current_path() / kDebugOffFolder / "outcome.txt").string();
    std::vector<std::string> arguments{"vnl_bench", kDebugOffChild + results,
                                       "--benchmark_filter=" + exactFilter(name)};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    report().flush();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(kDebugOffFolder) != 0) _exit(127);
        dup2(reportDescriptor(), STDOUT_FILENO);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail("the debug-off run of " + name + " did not finish");
    }
    Outcome outcome = readOutcome(results, name);
    fs::remove_all(kDebugOffFolder);
    if (outcome.rowsPerSecond <= 0) fail("the debug-off run of " + name + " gave no figure");
    return outcome;
}

// Registers every case, one iteration per registration: the cases of one
// group and size take turns, round after round, so that the load of a
// shared machine falls on the library and its twins alike. In the second
// process only the debug-off cases are registered, once each.
void registerInterleaved() {
    const auto& cases = pendingCases();
    for (std::size_t begin = 0; begin < cases.size();) {
        std::size_t end = begin;
        int rounds = 0;
        while (end < cases.size() && cases[end].key.group == cases[begin].key.group &&
               cases[end].key.rows == cases[begin].key.rows) {
            rounds = std::max(rounds, cases[end].rounds);
            ++end;
        }
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t i = begin; i < end; ++i) {
                const PendingCase& pending = cases[i];
                if (round >= pending.rounds) continue;
                const std::string name = caseName(pending.key);
                if (isDebugOffChild()) {
                    if (pending.debugOff && round == 0) registerBenchmark(name, pending.key.rows, pending.body);
                } else if (pending.debugOff) {
                    registerBenchmark(name, pending.key.rows,
                                      [name](std::size_t rows, Stopwatch& watch, Extras& extras) {
                                          const Outcome outcome = runInDebugOffProcess(name);
                                          watch.add(static_cast<double>(rows) / outcome.rowsPerSecond);
                                          extras = outcome.extras;
                                      });
                } else {
                    registerBenchmark(name, pending.key.rows, pending.body);
                }
            }
        }
        begin = end;
    }
}

}  // namespace

void addCase(const std::string& group, const std::string& variant, std::size_t rows, int iterations, CaseBody body,
             const std::string& ratioTwin) {
    addPending(CaseKey{group, variant, rows}, iterations, std::move(body), false, ratioTwin);
}

void addDebugOffCase(const std::string& group, std::size_t rows, int iterations, CaseBody body,
                     const std::string& ratioTwin) {
    addPending(CaseKey{group, kLibraryDebugOff, rows}, iterations, std::move(body), true, ratioTwin);
}

}  // namespace vnl::bench

int main(int argc, char** argv) {
    using namespace vnl::bench;
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], kDebugOffChild, std::strlen(kDebugOffChild)) == 0) {
            debugOffResults() = argv[i] + std::strlen(kDebugOffChild);
        } else {
            arguments.push_back(argv[i]);
        }
    }
    silenceLibraryOutput();
    registerRowWriteCases();
    registerRowQueryCases();
    registerBlobCases();
    registerSchemaCases();
    registerSchemaToolCases();
    registerCapiCases();
    registerPortableCases();
    registerServerCases();
    registerInterleaved();
    std::vector<char*> benchmarkArgv;
    for (std::string& argument : arguments) benchmarkArgv.push_back(argument.data());
    int benchmarkArgc = static_cast<int>(benchmarkArgv.size());
    benchmark::Initialize(&benchmarkArgc, benchmarkArgv.data());
    TableReporter reporter;
    reporter.SetOutputStream(&report());
    reporter.SetErrorStream(&report());
    if (!isDebugOffChild())
        report() << "Standard output of the library goes to /dev/null during the benchmarks." << std::endl;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (isDebugOffChild()) {
        writeOutcomes(debugOffResults());
        return 0;
    }
    printTable(report());
    return 0;
}

void vnl::bench::keepValue(double value) { benchmark::DoNotOptimize(value); }
