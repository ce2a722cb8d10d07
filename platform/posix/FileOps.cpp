#include "platform/FileOps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/PathMap.h"

namespace vnl::platform {

namespace {

// The mapped path, or false with errno set as for a missing path.
bool mapped(const std::string& path, std::string& native) {
    std::optional<std::string> mappedPath = nativePath(path);
    if (!mappedPath) {
        errno = ENOENT;
        return false;
    }
    native = std::move(*mappedPath);
    return true;
}

bool isRealDirectory(const std::string& native) {
    struct stat st {};
    return ::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A trailing separator would make lstat and unlink follow a link.
std::string withoutTrailingSeparators(std::string native) {
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

// The mapped path of the link at path, trailing separators dropped; false
// when path is no link.
bool mappedLink(const std::string& path, std::string& link) {
    std::string native;
    struct stat st {};
    if (!mapped(path, native)) return false;
    link = withoutTrailingSeparators(native);
    return ::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

bool statPath(const std::string& path, PathStatus& status) {
    std::string native;
    struct stat st {};
    if (!mapped(path, native) || ::stat(native.c_str(), &st) != 0) return false;
    status.mode = S_ISDIR(st.st_mode) ? kModeDirectory : S_ISREG(st.st_mode) ? kModeRegular : 0;
    status.size = static_cast<std::int64_t>(st.st_size);
    return true;
}

bool pathExists(const std::string& path) {
    std::string native;
    return mapped(path, native) && ::access(native.c_str(), F_OK) == 0;
}

int makeDirectory(const std::string& path) {
    std::string native;
    return mapped(path, native) && ::mkdir(native.c_str(), 0777) == 0 ? 0 : -1;
}

bool makeDirectories(const std::string& path) {
    std::string native;
    if (!mapped(path, native)) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(native), error);
    return !error;
}

int removeDirectory(const std::string& path) {
    std::string native;
    return mapped(path, native) && ::rmdir(native.c_str()) == 0 ? 0 : -1;
}

int removeFile(const std::string& path) {
    std::string native;
    if (!mapped(path, native)) return -1;
    if (isRealDirectory(native)) {
        errno = EACCES;
        return -1;
    }
    return ::unlink(native.c_str()) == 0 ? 0 : -1;
}

bool isLink(const std::string& path) {
    std::string link;
    return mappedLink(path, link);
}

int removeLink(const std::string& path) {
    std::string link;
    return mappedLink(path, link) && ::unlink(link.c_str()) == 0 ? 0 : -1;
}

FileHandle openFile(const std::string& path, const char* mode) {
    std::string native;
    if (!mapped(path, native)) return FileHandle();
    FileHandle file(std::fopen(native.c_str(), mode));
    if (!file) return file;
    struct stat st {};
    if (::fstat(::fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
        file.reset();
        errno = EACCES;
    }
    return file;
}

void openStream(std::ofstream& stream, const std::string& path, std::ios::openmode mode) {
    std::string native;
    if (mapped(path, native)) {
        stream.open(native, mode);
    } else {
        stream.setstate(std::ios::failbit);
    }
}

std::int64_t fileLength(std::FILE* file) {
    struct stat st {};
    if (file == nullptr || ::fstat(::fileno(file), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

}  // namespace vnl::platform
