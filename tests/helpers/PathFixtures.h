#pragma once

// Small fixtures shared by the file, folder and disk helper tests.

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

namespace vnl::test {

// Writes count bytes of 'x' to path.
inline void writeBytes(const std::string& path, size_t count) {
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

// An absolute path in Windows form: "C:" and backslashes, so /tmp/x reads
// C:\tmp\x; a path with a drive already keeps it.
inline std::string windowsForm(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.size() >= 2 && path[1] == ':') return path;
    return "C:" + path;
}

// Seconds since the epoch of a local date and time.
inline std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace vnl::test
