#include "platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/PathMap.h"

namespace vnl::platform {

bool fileDosDateTime(const std::string& path, std::uint32_t& dosDateTime) {
    struct stat st {};
    if (::stat(toNativePath(path).c_str(), &st) != 0) return false;
    const std::time_t written = st.st_mtim.tv_sec;
    std::tm local {};
    if (::localtime_r(&written, &local) == nullptr) return false;
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107) return false;
    const std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // A leap second (60) still fits the two-second field as 30.
    const std::uint32_t time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    dosDateTime = (date << 16) | time;
    return true;
}

bool setFileDosDateTime(const std::string& path, std::uint32_t dosDateTime) {
    const unsigned date = dosDateTime >> 16;
    const unsigned time = dosDateTime & 0xFFFF;
    std::tm local {};
    local.tm_year = static_cast<int>((date >> 9) & 0x7F) + 1980 - 1900;
    local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>((time >> 11) & 0x1F);
    local.tm_min = static_cast<int>((time >> 5) & 0x3F);
    local.tm_sec = static_cast<int>(time & 0x1F) * 2;
    local.tm_isdst = -1;
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 58) {
        return false;
    }
    const std::time_t utc = std::mktime(&local);
    if (utc == static_cast<std::time_t>(-1)) return false;
    struct timespec times[2] {};
    times[0].tv_sec = utc;  // last access
    times[1].tv_sec = utc;  // last write
    return ::utimensat(AT_FDCWD, toNativePath(path).c_str(), times, 0) == 0;
}

}  // namespace vnl::platform
