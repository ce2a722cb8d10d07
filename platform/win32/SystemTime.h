#pragma once

#include <windows.h>

#include "platform/Clock.h"

namespace vnl::platform::win32 {

// A SYSTEMTIME as a LocalTime and back.
inline LocalTime fromSystemTime(const SYSTEMTIME& time) {
    LocalTime local;
    local.year = time.wYear;
    local.month = time.wMonth;
    local.day = time.wDay;
    local.hour = time.wHour;
    local.minute = time.wMinute;
    local.second = time.wSecond;
    local.millisecond = time.wMilliseconds;
    return local;
}

inline SYSTEMTIME toSystemTime(const LocalTime& local) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(local.year);
    time.wMonth = static_cast<WORD>(local.month);
    time.wDay = static_cast<WORD>(local.day);
    time.wHour = static_cast<WORD>(local.hour);
    time.wMinute = static_cast<WORD>(local.minute);
    time.wSecond = static_cast<WORD>(local.second);
    time.wMilliseconds = static_cast<WORD>(local.millisecond);
    return time;
}

}  // namespace vnl::platform::win32
