#include "support/SystemProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vnl::test {

std::string makeTempDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return made;
}

bool setFileTimes(const std::string& path, std::time_t seconds, long nanoseconds) {
    struct timespec times[2]{};
    times[0].tv_sec = times[1].tv_sec = seconds;
    times[0].tv_nsec = times[1].tv_nsec = nanoseconds;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool fileTimes(const std::string& path, FileTimes& times) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    times.writeSeconds = st.st_mtim.tv_sec;
    times.writeNanoseconds = st.st_mtim.tv_nsec;
    times.accessSeconds = st.st_atim.tv_sec;
    return true;
}

void setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
    ::tzset();
}

void unsetEnvironment(const std::string& name) {
    ::unsetenv(name.c_str());
    ::tzset();
}

const char* newYorkTimeZone() { return "America/New_York"; }

double freeKilobytes(const std::string& path) {
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0) return -1;
    return static_cast<double>(fs.f_bfree) * static_cast<double>(fs.f_frsize) / 1024;
}

std::string whyPermissionCasesCannotRun() { return std::string(); }

std::string nullDevice() { return "/dev/null"; }

bool makeFolderLink(const std::string& target, const std::string& link) {
    std::error_code error;
    std::filesystem::create_directory_symlink(target, link, error);
    return !error;
}

std::string whyFolderLinksCannotBeMade() { return std::string(); }

std::int64_t committedBytesOfRange(const void*) { return -1; }

std::string runningExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

int openHandlesOn(const std::string& fileName) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.size() >= fileName.size() &&
            target.compare(target.size() - fileName.size(), fileName.size(), fileName) == 0) {
            ++count;
        }
    }
    return count;
}

std::string systemRoot() { return "/"; }

}  // namespace vnl::test
