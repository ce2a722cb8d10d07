#include "platform/FileTimes.h"

namespace vnl::platform {

namespace {

int daysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool packDosDateTime(const LocalTime& parts, std::uint32_t& dosDateTime) {
    if (parts.year < 1980 || parts.year > 2107) return false;
    const std::uint32_t date = static_cast<std::uint32_t>(((parts.year - 1980) << 9) | (parts.month << 5) | parts.day);
    const std::uint32_t time =
        static_cast<std::uint32_t>((parts.hour << 11) | (parts.minute << 5) | (parts.second / 2));
    dosDateTime = (date << 16) | time;
    return true;
}

bool unpackDosDateTime(std::uint32_t dosDateTime, LocalTime& parts) {
    const unsigned date = dosDateTime >> 16;
    const unsigned time = dosDateTime & 0xFFFF;
    parts.year = static_cast<int>((date >> 9) & 0x7F) + 1980;
    parts.month = static_cast<int>((date >> 5) & 0x0F);
    parts.day = static_cast<int>(date & 0x1F);
    parts.hour = static_cast<int>((time >> 11) & 0x1F);
    parts.minute = static_cast<int>((time >> 5) & 0x3F);
    parts.second = static_cast<int>(time & 0x1F) * 2;
    return parts.month >= 1 && parts.month <= 12 && parts.day >= 1 &&
           parts.day <= daysInMonth(parts.year, parts.month) && parts.hour <= 23 && parts.minute <= 59 &&
           parts.second <= 58;
}

}  // namespace vnl::platform
