#include "SqlTrace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace VarnelSpace::sqlite {

namespace {

// The file named when the first text is traced; empty when tracing is off.
const std::string& tracePath() {
    static const std::string path = [] {
        const char* named = std::getenv("VNL_SQL_TRACE");
        return std::string(named != nullptr ? named : "");
    }();
    return path;
}

std::string recordOf(std::string_view kind, std::string_view text) {
    std::string record(kind);
    record += ' ';
    for (char c : text) {
        if (c == '\\') {
            record += "\\\\";
        } else if (c == '\n') {
            record += "\\n";
        } else if (c == '\r') {
            record += "\\r";
        } else {
            record += c;
        }
    }
    record += '\n';
    return record;
}

}  // namespace

void traceSql(std::string_view kind, std::string_view text) {
    const std::string& path = tracePath();
    if (path.empty()) return;
    static std::mutex lock;
    const std::string record = recordOf(kind, text);
    std::lock_guard<std::mutex> held(lock);
    // Opened for each record, so that a record is on disk when the process ends abruptly.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return;
    std::fwrite(record.data(), 1, record.size(), file);
    std::fclose(file);
}

}  // namespace VarnelSpace::sqlite
