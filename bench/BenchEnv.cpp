#include "BenchEnv.h"

#include <fcntl.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace vnl::bench {
namespace {

std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> reportBuffer;
std::unique_ptr<std::ostream> reportStream;
int reportFd = STDERR_FILENO;

// A value in kB from /proc/self/status, in bytes.
std::size_t statusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return static_cast<std::size_t>(std::stoull(line.substr(prefix.size()))) * 1024;
        }
    }
    return 0;
}

}  // namespace

void silenceLibraryOutput() {
    std::cout.flush();
    std::fflush(stdout);
    const int kept = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (kept < 0 || devNull < 0) return;
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
    reportFd = kept;
    reportBuffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(kept, std::ios::out);
    reportStream = std::make_unique<std::ostream>(reportBuffer.get());
}

std::ostream& report() { return reportStream ? *reportStream : std::cerr; }

int reportDescriptor() { return reportFd; }

void copyFile(const std::string& from, const std::string& to) {
    removeFile(to);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

void removeFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path + "-journal", ignored);
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

void resetPeakMemory() {
    // Writing 5 to clear_refs sets the peak (VmHWM) back to the present size.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::size_t residentBytes() { return statusBytes("VmRSS"); }

std::size_t peakResidentBytes() { return statusBytes("VmHWM"); }

}  // namespace vnl::bench
