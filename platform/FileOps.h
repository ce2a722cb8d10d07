#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace vnl::platform {

// Stand-ins for the C runtime's file and folder functions. Every path is
// mapped with nativePath first (a path with no form on this system fails, as
// a missing one does), and on Windows taken as win32/WidePath.h gives it, so
// that "\\?\" paths and paths over the length limit work alike.

// Mode bits of PathStatus::mode, as the Windows runtime reports them.
constexpr unsigned kModeDirectory = 0x4000;
constexpr unsigned kModeRegular = 0x8000;

struct PathStatus {
    unsigned mode = 0;      // kModeDirectory, kModeRegular or neither
    std::int64_t size = 0;  // bytes
};

// _stat64i32: false when the path has no status.
bool statPath(const std::string& path, PathStatus& status);

// _access with mode 0: true when the path exists.
bool pathExists(const std::string& path);

// _mkdir (one level) and _rmdir: 0 on success, -1 on failure.
int makeDirectory(const std::string& path);
int removeDirectory(const std::string& path);

// Makes every missing level of path, as std::filesystem::create_directories
// does; true when the folder exists afterwards. Never throws.
bool makeDirectories(const std::string& path);

// remove: 0 on success, -1 on failure. As on Windows, a folder is not removed.
int removeFile(const std::string& path);

// True when path (trailing separators aside) is itself a link: a symbolic
// link, or on Windows any reparse point such as a junction.
bool isLink(const std::string& path);

// Removes the link at path itself, never what it points to: 0 on success,
// -1 on failure (a path that is no link included).
int removeLink(const std::string& path);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// fopen: empty on failure. As on Windows, a folder cannot be opened.
FileHandle openFile(const std::string& path, const char* mode);

// Opens stream on path with mode (std::ofstream::open).
void openStream(std::ofstream& stream, const std::string& path, std::ios::openmode mode);

// _filelength of an open file, in bytes; -1 on failure.
std::int64_t fileLength(std::FILE* file);

}  // namespace vnl::platform
