#pragma once

// What the tests ask the operating system directly, beside the library:
// temporary folders, file times to the nanosecond, the environment, free
// space and who runs the tests. posix/ and win32/ hold the twins.

#include <cstdint>
#include <ctime>
#include <string>

namespace vnl::test {

// A new empty folder under the system's temporary folder; aborts on failure.
std::string makeTempDirectory(const std::string& prefix);

struct FileTimes {
    std::time_t writeSeconds = 0;
    long writeNanoseconds = 0;
    std::time_t accessSeconds = 0;
};

// Sets access and write time of path; false on failure.
bool setFileTimes(const std::string& path, std::time_t seconds, long nanoseconds);
// The times of path; false when it has none.
bool fileTimes(const std::string& path, FileTimes& times);

// setenv and unsetenv, with the C library's time zone read again.
void setEnvironment(const std::string& name, const std::string& value);
void unsetEnvironment(const std::string& name);

// A time zone with daylight saving in the United States, in the form the C
// library of this system reads from TZ.
const char* newYorkTimeZone();

// Total free kilobytes of the file system holding path.
double freeKilobytes(const std::string& path);

// Empty where the permission cases can run (as an unprivileged user when
// the tests run as root); otherwise why they cannot.
std::string whyPermissionCasesCannotRun();

// What a program's file name ends with: "" or ".exe".
#if defined(_WIN32)
constexpr const char* kExecutableSuffix = ".exe";
#else
constexpr const char* kExecutableSuffix = "";
#endif

// Makes link a symbolic link to the folder target; false when no link is
// there afterwards.
bool makeFolderLink(const std::string& target, const std::string& link);

// Empty where makeFolderLink can make links; otherwise why it cannot.
std::string whyFolderLinksCannotBeMade();

// A path that is neither file nor folder ("/dev/null"), or empty where the C
// runtime has none (wine's gives no status for "NUL").
std::string nullDevice();

// Full path of the running executable, asked another way than the library asks.
std::string runningExecutable();

// Open descriptors of this process on files whose name ends with fileName.
// Windows cannot list them: there it is 1 when the file in the working folder
// is open at all (it cannot be opened without sharing), else 0.
int openHandlesOn(const std::string& fileName);

// The system's root folder in the library's path form ("C:\" or "/").
std::string systemRoot();

// Bytes of the page range starting at data that count against the system's
// commit limit (Windows: its committed pages), or -1 where the system
// charges pages only as they are written and says nothing per range.
std::int64_t committedBytesOfRange(const void* data);

}  // namespace vnl::test
