#include "platform/FileOps.h"

#include <windows.h>

#include <io.h>

#include <cerrno>
#include <filesystem>

#include "platform/WindowsRoot.h"
#include "platform/win32/WidePath.h"
#include "platform/win32/Wide.h"

namespace vnl::platform {

using win32::widePath;

namespace {

// errno as the C runtime would set it for the last failed call.
void setErrnoFromLastError() {
    switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_INVALID_NAME:
            errno = ENOENT;
            break;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_DIR_NOT_EMPTY:
            errno = ENOTEMPTY;
            break;
        default:
            errno = EACCES;
    }
}

int resultOf(BOOL done) {
    if (done) return 0;
    setErrnoFromLastError();
    return -1;
}

DWORD attributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool isDirectoryAt(const std::wstring& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The wide path without trailing separators, a root ("C:\", "\\?\C:\") kept whole.
std::wstring withoutTrailingSeparators(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') && path[path.size() - 2] != L':') {
        path.pop_back();
    }
    return path;
}

}  // namespace

bool statPath(const std::string& path, PathStatus& status) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data)) {
        setErrnoFromLastError();
        return false;
    }
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.mode = directory ? kModeDirectory : kModeRegular;
    status.size =
        directory
            ? 0
            : static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    return true;
}

bool pathExists(const std::string& path) { return attributesOf(widePath(path)) != INVALID_FILE_ATTRIBUTES; }

int makeDirectory(const std::string& path) { return resultOf(::CreateDirectoryW(widePath(path).c_str(), nullptr)); }

// Each missing level from the top down, in the path's own form, so that a
// "\\?\" or share path keeps its root on the way.
bool makeDirectories(const std::string& path) {
    const std::wstring full = withoutTrailingSeparators(widePath(path));
    if (full.empty()) return false;
    for (std::size_t pos = windowsRootLength(full); pos < full.size();) {
        while (pos < full.size() && isSeparator(full[pos])) ++pos;
        const std::size_t end = componentEnd(full, pos);
        if (end == pos) break;
        const std::wstring level = full.substr(0, end);
        // An upper level that exists may still refuse to be made again.
        if (!isDirectoryAt(level) && !::CreateDirectoryW(level.c_str(), nullptr) && !isDirectoryAt(level)) {
            setErrnoFromLastError();
            return false;
        }
        pos = end;
    }
    return isDirectoryAt(full);
}

int removeDirectory(const std::string& path) { return resultOf(::RemoveDirectoryW(widePath(path).c_str())); }

int removeFile(const std::string& path) { return resultOf(::DeleteFileW(widePath(path).c_str())); }

bool isLink(const std::string& path) {
    const DWORD attributes = attributesOf(withoutTrailingSeparators(widePath(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A link to a folder (junction or symbolic link) goes with RemoveDirectoryW,
// a link to a file with DeleteFileW; neither touches the target.
int removeLink(const std::string& path) {
    const std::wstring link = withoutTrailingSeparators(widePath(path));
    const DWORD attributes = attributesOf(link);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return -1;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return resultOf(::RemoveDirectoryW(link.c_str()));
    return resultOf(::DeleteFileW(link.c_str()));
}

FileHandle openFile(const std::string& path, const char* mode) {
    return FileHandle(::_wfopen(widePath(path).c_str(), win32::toWide(mode).c_str()));
}

void openStream(std::ofstream& stream, const std::string& path, std::ios::openmode mode) {
    stream.open(std::filesystem::path(widePath(path)), mode);
}

std::int64_t fileLength(std::FILE* file) {
    if (file == nullptr) return -1;
    return ::_filelengthi64(::_fileno(file));
}

}  // namespace vnl::platform
