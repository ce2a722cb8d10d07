#include "platform/FileTimes.h"

#include <windows.h>

#include <memory>

#include "platform/win32/SystemTime.h"
#include "platform/win32/WidePath.h"

namespace vnl::platform {

namespace {

// A handle that may change the times of a file or a folder.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

// The machine's time zone as it stood in year: a date is converted with the
// daylight-saving rule of its own year rather than this year's (what the
// ...Ex conversions do, done here with the functions every system has).
bool zoneOfYear(int year, TIME_ZONE_INFORMATION& zone) {
    DYNAMIC_TIME_ZONE_INFORMATION dynamic{};
    if (::GetDynamicTimeZoneInformation(&dynamic) == TIME_ZONE_ID_INVALID) return false;
    return ::GetTimeZoneInformationForYear(static_cast<USHORT>(year), &dynamic, &zone) != 0;
}

// UTC as local time under the rule of the local date's year (it differs
// from the UTC year only around New Year).
bool toLocal(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    TIME_ZONE_INFORMATION zone{};
    if (!zoneOfYear(utc.wYear, zone) || !::SystemTimeToTzSpecificLocalTime(&zone, &utc, &local)) return false;
    if (local.wYear == utc.wYear) return true;
    return zoneOfYear(local.wYear, zone) && ::SystemTimeToTzSpecificLocalTime(&zone, &utc, &local);
}

bool toUtc(const SYSTEMTIME& local, SYSTEMTIME& utc) {
    TIME_ZONE_INFORMATION zone{};
    return zoneOfYear(local.wYear, zone) && ::TzSpecificLocalTimeToSystemTime(&zone, &local, &utc);
}

}  // namespace

bool fileDosDateTime(const std::string& path, std::uint32_t& dosDateTime) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(win32::widePath(path).c_str(), GetFileExInfoStandard, &data)) return false;
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !toLocal(utc, local)) return false;
    return packDosDateTime(win32::fromSystemTime(local), dosDateTime);
}

bool setFileDosDateTime(const std::string& path, std::uint32_t dosDateTime) {
    LocalTime parts;
    if (!unpackDosDateTime(dosDateTime, parts)) return false;
    const SYSTEMTIME local = win32::toSystemTime(parts);
    SYSTEMTIME utc{};
    FILETIME when{};
    if (!toUtc(local, utc) || !::SystemTimeToFileTime(&utc, &when)) return false;
    HANDLE raw = ::CreateFileW(win32::widePath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);  // folders open only with this flag
    if (raw == INVALID_HANDLE_VALUE) return false;
    std::unique_ptr<void, HandleCloser> handle(raw);
    return ::SetFileTime(handle.get(), &when, &when, &when) != 0;
}

}  // namespace vnl::platform
