#include "platform/Clock.h"

namespace vnl::platform {

LocalTime fromTm(const std::tm& parts, int millisecond) {
    LocalTime local;
    local.year = parts.tm_year + 1900;
    local.month = parts.tm_mon + 1;
    local.day = parts.tm_mday;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    local.second = parts.tm_sec;
    local.millisecond = millisecond;
    return local;
}

std::tm toTm(const LocalTime& local) {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    parts.tm_isdst = -1;
    return parts;
}

std::string formatLocalTime(const char* format, std::time_t t) {
    std::tm parts{};
    if (!localTimeOf(t, parts)) return std::string();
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
    LocalTime noon;
    noon.year = year;
    noon.month = month;
    noon.day = day + days;
    noon.hour = 12;  // far from any daylight-saving switch
    std::tm parts = toTm(noon);
    return std::mktime(&parts);
}

}  // namespace vnl::platform
