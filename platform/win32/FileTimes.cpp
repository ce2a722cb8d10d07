#include "platform/FileTimes.h"

#include <windows.h>

#include <memory>

#include "platform/win32/SystemTime.h"
#include "platform/win32/Wide.h"

namespace vnl::platform {

namespace {

// A handle that may change the times of a file or a folder.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

}  // namespace

bool fileDosDateTime(const std::string& path, std::uint32_t& dosDateTime) {
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!::GetFileAttributesExW(win32::toWide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    SYSTEMTIME utc {};
    SYSTEMTIME local {};
    if (!::FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return false;
    }
    return packDosDateTime(win32::fromSystemTime(local), dosDateTime);
}

bool setFileDosDateTime(const std::string& path, std::uint32_t dosDateTime) {
    LocalTime parts;
    if (!unpackDosDateTime(dosDateTime, parts)) return false;
    const SYSTEMTIME local = win32::toSystemTime(parts);
    SYSTEMTIME utc {};
    FILETIME when {};
    // A day past the month's end (31 April) fails here.
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &when)) {
        return false;
    }
    HANDLE raw = ::CreateFileW(win32::toWide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);  // folders open only with this flag
    if (raw == INVALID_HANDLE_VALUE) return false;
    std::unique_ptr<void, HandleCloser> handle(raw);
    return ::SetFileTime(handle.get(), &when, &when, &when) != 0;
}

}  // namespace vnl::platform
