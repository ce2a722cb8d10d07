#include "platform/Clock.h"

#include <time.h>

namespace vnl::platform {

LocalTime localNow() {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts {};
    localtime_r(&now.tv_sec, &parts);
    LocalTime local;
    local.year = parts.tm_year + 1900;
    local.month = parts.tm_mon + 1;
    local.day = parts.tm_mday;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    local.second = parts.tm_sec;
    local.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return local;
}

std::string formatLocalTime(const char* format, std::time_t t) {
    std::tm parts {};
    localtime_r(&t, &parts);
    std::string out(64, '\0');
    // strftime returns 0 both for "too small" and for an empty result;
    // grow a few times, then accept the empty result.
    for (int attempt = 0; attempt < 6; ++attempt) {
        const std::size_t length = std::strftime(&out[0], out.size(), format, &parts);
        if (length > 0) {
            out.resize(length);
            return out;
        }
        out.resize(out.size() * 4);
    }
    return std::string();
}

std::time_t localDateShifted(int year, int month, int day, int days) {
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day + days;
    parts.tm_hour = 12;  // far from any daylight-saving switch
    parts.tm_isdst = -1;
    return mktime(&parts);
}

}  // namespace vnl::platform
