#include "support/SystemProbe.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

namespace vnl::test {

namespace {

// 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochTicks = 116444736000000000LL;

FILETIME toFileTime(std::time_t seconds, long nanoseconds) {
    const std::int64_t ticks = kEpochTicks + static_cast<std::int64_t>(seconds) * 10000000 + nanoseconds / 100;
    FILETIME time{};
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    time.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    return time;
}

std::int64_t ticksOf(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) -
           kEpochTicks;
}

std::wstring wide(const std::string& path) { return std::filesystem::path(path).wstring(); }

}  // namespace

std::string makeTempDirectory(const std::string& prefix) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = std::filesystem::temp_directory_path() / (prefix + "." + std::to_string(random()));
        if (::CreateDirectoryW(folder.wstring().c_str(), nullptr)) return folder.string();
    }
    std::fprintf(stderr, "cannot make a temporary folder\n");
    std::abort();
}

bool setFileTimes(const std::string& path, std::time_t seconds, long nanoseconds) {
    HANDLE file =
        ::CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME time = toFileTime(seconds, nanoseconds);
    const bool set = ::SetFileTime(file, nullptr, &time, &time) != 0;
    ::CloseHandle(file);
    return set;
}

bool fileTimes(const std::string& path, FileTimes& times) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    const std::int64_t written = ticksOf(data.ftLastWriteTime);
    times.writeSeconds = static_cast<std::time_t>(written / 10000000);
    times.writeNanoseconds = static_cast<long>(written % 10000000) * 100;
    times.accessSeconds = static_cast<std::time_t>(ticksOf(data.ftLastAccessTime) / 10000000);
    return true;
}

void setEnvironment(const std::string& name, const std::string& value) {
    ::_putenv_s(name.c_str(), value.c_str());
    ::_tzset();
}

void unsetEnvironment(const std::string& name) {
    ::_putenv_s(name.c_str(), "");
    ::_tzset();
}

const char* newYorkTimeZone() { return "EST5EDT"; }

double freeKilobytes(const std::string& path) {
    ULARGE_INTEGER totalFree{};
    if (!::GetDiskFreeSpaceExW(wide(path).c_str(), nullptr, nullptr, &totalFree)) return -1;
    return static_cast<double>(totalFree.QuadPart) / 1024;
}

std::string whyPermissionCasesCannotRun() {
    return "wine runs as root and ignores the read-only bits, and Windows cannot fork a child to run as "
           "another user";
}

std::string nullDevice() { return std::string(); }

// Wine accepts CreateSymbolicLinkW and makes nothing, so the link is
// looked for afterwards.
bool makeFolderLink(const std::string& target, const std::string& link) {
    if (!::CreateSymbolicLinkW(wide(link).c_str(), wide(target).c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(wide(link).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::string whyFolderLinksCannotBeMade() {
    const std::string folder = makeTempDirectory("vnllink");
    const bool made = makeFolderLink(folder, folder + "\\link");
    ::RemoveDirectoryW(wide(folder + "\\link").c_str());
    ::RemoveDirectoryW(wide(folder).c_str());
    if (made) return std::string();
    return "no folder link can be made here (wine accepts CreateSymbolicLinkW and makes nothing, and makes no "
           "junctions)";
}

std::string runningExecutable() {
    wchar_t path[32768] = {};
    DWORD size = sizeof path / sizeof path[0];
    if (!::QueryFullProcessImageNameW(::GetCurrentProcess(), 0, path, &size)) return std::string();
    return std::filesystem::path(std::wstring(path, size)).string();
}

int openHandlesOn(const std::string& fileName) {
    HANDLE file = ::CreateFileW(wide(fileName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return 0;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? 1 : 0;
}

std::string systemRoot() { return "C:\\"; }

std::int64_t committedBytesOfRange(const void* data) {
    std::int64_t committed = 0;
    const char* at = static_cast<const char*>(data);
    MEMORY_BASIC_INFORMATION info{};
    while (::VirtualQuery(at, &info, sizeof info) != 0 && info.AllocationBase == data) {
        if (info.State == MEM_COMMIT) committed += static_cast<std::int64_t>(info.RegionSize);
        at = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    }
    return committed;
}

}  // namespace vnl::test
