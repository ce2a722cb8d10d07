#pragma once

#include <string>

namespace vnl::platform {

// Maps a path in Windows form for the operating system. On Windows this is
// the identity. Elsewhere every backslash is a separator and a leading drive
// such as "C:" names the root, so "C:\tmp\x" becomes "/tmp/x"; other paths
// pass unchanged but for their backslashes.
std::string toNativePath(const std::string& path);

// The path as SQLite's open reads it: the mapped path, as UTF-8 on Windows
// (where SQLite takes file names as UTF-8), as the bytes given elsewhere.
std::string databaseFileName(const std::string& path);

// True when folder names the root of a file system once "." and ".." are
// resolved: "\", "/", "C:\", "\\server\share\" on Windows (an empty path
// there is the working folder's root too, a refusal being the safe answer);
// "/", "C:\" and "\" elsewhere, as they all map to "/".
bool isRootFolder(const std::string& folder);

}  // namespace vnl::platform
