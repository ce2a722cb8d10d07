#pragma once

#include <ctime>
#include <string>

namespace vnl::platform {

// The current local time, with milliseconds.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

LocalTime localNow();

// The local calendar time of t; false when it cannot be had.
bool localTimeOf(std::time_t t, std::tm& parts);

// Calendar parts as a LocalTime and back (tm_isdst -1: looked up by mktime).
LocalTime fromTm(const std::tm& parts, int millisecond);
std::tm toTm(const LocalTime& local);

// strftime of the local time t.
std::string formatLocalTime(const char* format, std::time_t t);

// Local noon of the date year-month-day moved by days (negative for the
// past), with the calendar normalised by mktime (month ends, leap days).
std::time_t localDateShifted(int year, int month, int day, int days);

}  // namespace vnl::platform
