#include "platform/FileOps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/PathMap.h"

namespace vnl::platform {

namespace {

bool isRealDirectory(const std::string& nativePath) {
    struct stat st {};
    return ::lstat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool statPath(const std::string& path, PathStatus& status) {
    struct stat st {};
    if (::stat(toNativePath(path).c_str(), &st) != 0) return false;
    status.mode = S_ISDIR(st.st_mode) ? kModeDirectory : S_ISREG(st.st_mode) ? kModeRegular : 0;
    status.size = static_cast<std::int64_t>(st.st_size);
    return true;
}

bool pathExists(const std::string& path) {
    return ::access(toNativePath(path).c_str(), F_OK) == 0;
}

int makeDirectory(const std::string& path) {
    return ::mkdir(toNativePath(path).c_str(), 0777) == 0 ? 0 : -1;
}

void makeDirectories(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(toNativePath(path)));
}

int removeDirectory(const std::string& path) {
    return ::rmdir(toNativePath(path).c_str()) == 0 ? 0 : -1;
}

int removeFile(const std::string& path) {
    const std::string native = toNativePath(path);
    if (isRealDirectory(native)) {
        errno = EACCES;
        return -1;
    }
    return ::unlink(native.c_str()) == 0 ? 0 : -1;
}

FileHandle openFile(const std::string& path, const char* mode) {
    FileHandle file(std::fopen(toNativePath(path).c_str(), mode));
    if (!file) return file;
    struct stat st {};
    if (::fstat(::fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
        file.reset();
        errno = EACCES;
    }
    return file;
}

void openStream(std::ofstream& stream, const std::string& path, std::ios::openmode mode) {
    stream.open(toNativePath(path), mode);
}

std::int64_t fileLength(std::FILE* file) {
    struct stat st {};
    if (file == nullptr || ::fstat(::fileno(file), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace vnl::platform
