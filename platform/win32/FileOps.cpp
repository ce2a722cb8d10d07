#include "platform/FileOps.h"

#include <io.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/win32/Wide.h"

namespace vnl::platform {

using win32::toWide;

bool statPath(const std::string& path, PathStatus& status) {
    struct _stat64 st {};
    if (::_wstat64(toWide(path).c_str(), &st) != 0) return false;
    status.mode = (st.st_mode & _S_IFDIR) != 0 ? kModeDirectory : (st.st_mode & _S_IFREG) != 0 ? kModeRegular : 0;
    status.size = static_cast<std::int64_t>(st.st_size);
    return true;
}

bool pathExists(const std::string& path) {
    return ::_waccess(toWide(path).c_str(), 0) == 0;
}

int makeDirectory(const std::string& path) {
    return ::_wmkdir(toWide(path).c_str()) == 0 ? 0 : -1;
}

void makeDirectories(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(toWide(path)));
}

int removeDirectory(const std::string& path) {
    return ::_wrmdir(toWide(path).c_str()) == 0 ? 0 : -1;
}

int removeFile(const std::string& path) {
    return ::_wremove(toWide(path).c_str()) == 0 ? 0 : -1;
}

FileHandle openFile(const std::string& path, const char* mode) {
    return FileHandle(::_wfopen(toWide(path).c_str(), toWide(mode).c_str()));
}

void openStream(std::ofstream& stream, const std::string& path, std::ios::openmode mode) {
    stream.open(std::filesystem::path(toWide(path)), mode);
}

std::int64_t fileLength(std::FILE* file) {
    if (file == nullptr) return -1;
    return ::_filelengthi64(::_fileno(file));
}

}  // namespace vnl::platform
