#include "FuzzSupport.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vnl::fuzz {
namespace {

// VM steps one input may use over all connections, in units of the progress callback.
constexpr int kProgressPeriod = 1000;
constexpr long kWorkBudget = 20000;
long g_workLeft = kWorkBudget;

std::string g_scratch;

int progress(void*) { return --g_workLeft < 0 ? 1 : 0; }

int boundConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_COLUMN, 200);
    sqlite3_progress_handler(db, kProgressPeriod, progress, nullptr);
    // Crash safety is not what the fuzzers look at; speed is.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void removeScratch() {
    if (g_scratch.empty()) return;
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(g_scratch, ignored);
}

}  // namespace

void setUpProcess() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vnlfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch directory");
    g_scratch = pattern;
    std::filesystem::current_path(g_scratch);
    std::atexit(removeScratch);

    std::ofstream("VNlog.conf") << "* GLOBAL:\n    TO_FILE = false\n    TO_STANDARD_OUTPUT = false\n"
                                   "* DEBUG:\n    ENABLED = false\n";
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("cannot silence standard output");
    sqlite3_hard_heap_limit64(256 << 20);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(boundConnection));
}

void startInput() { g_workLeft = kWorkBudget; }

bool workBudgetSpent() { return g_workLeft < 0; }

bool execFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    const bool ran = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ran;
}

bool queryFile(const std::string& path, const std::string& sql, Rows& rows) {
    rows.clear();
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    bool ran = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ran && (step = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.emplace_back(text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                                             : std::string("NULL"));
        }
        rows.push_back(std::move(row));
    }
    ran = ran && step == SQLITE_DONE;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ran;
}

uint8_t Input::byte() { return _pos < _size ? _data[_pos++] : 0; }

std::string Input::text(size_t maxLength) {
    size_t length = byte() % (maxLength + 1);
    if (length > _size - std::min(_pos, _size)) length = _size - std::min(_pos, _size);
    std::string out(reinterpret_cast<const char*>(_data + std::min(_pos, _size)), length);
    _pos += length;
    return out;
}

std::string Input::rest() {
    if (_pos >= _size) return {};
    std::string out(reinterpret_cast<const char*>(_data + _pos), _size - _pos);
    _pos = _size;
    return out;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace vnl::fuzz
