#pragma once

// Reading back the files the process log and the diagnostic logger write,
// and writing the files tests hand them.

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"

#include "platform/Clock.h"

namespace vnl::test {

// The local date shifted by days, as YYYYMMDD.
inline std::string localDate(int days) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    vnl::platform::localTimeOf(now, parts);
    parts.tm_mday += days;
    parts.tm_hour = 12;
    std::mktime(&parts);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y%m%d", &parts);
    return text;
}

inline std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    // A line ends with "\n" or, on Windows, "\r\n".
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void appendToFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

// The diagnostic logger's file under its built-in settings.
inline std::string diagnosticLogPath() { return "log/" + localDate(0) + ".log"; }

// The message part of a diagnostic log line "<date time>[LEVEL] message".
inline std::string messageOf(const std::string& line) {
    const std::size_t end = line.find("] ");
    return end == std::string::npos ? std::string() : line.substr(end + 2);
}

// The lines of the log file at path that hold text.
inline std::vector<std::string> linesContaining(const std::string& path, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : readLines(path)) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

// The entries of the diagnostic log under its built-in settings, each with
// its level and without the time: "[INFO] text".
inline std::vector<std::string> diagnosticEntries() {
    std::vector<std::string> entries;
    for (const std::string& line : readLines(diagnosticLogPath())) {
        const std::size_t start = line.find('[');
        entries.push_back(start == std::string::npos ? line : line.substr(start));
    }
    return entries;
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Names in the working directory, but for the standard-output capture file.
inline std::vector<std::string> workingDirectoryEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename() != ".stdout_capture") names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace vnl::test
