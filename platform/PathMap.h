#pragma once

// How a path handed to the library, in Windows form or the system's own,
// names a file on this system. The one mapping rule of the library: every
// file and folder function of platform/ goes through it, and so may a
// program that must see a path as the library sees it (this header and the
// twin's PathMap.cpp need nothing else).

#include <optional>
#include <string>

namespace vnl::platform {

// Windows: the path unchanged; the wide file functions take it as it stands
// (win32/WidePath.h adds the long-path prefix where it is needed).
//
// Elsewhere: every backslash is a separator; a leading drive ("C:", "C:\")
// and the prefixes "\\?\C:\" and "\\.\C:\" before one name the root, so
// "C:\tmp\x" and "\\?\C:\tmp\x" both become "/tmp/x"; other paths keep
// their form but for their backslashes. A path that starts with two
// separators and names no drive after such a prefix ("\\server\share\x",
// "//server/share", "\\?\UNC\server\share", "\\.\NUL") is on a network share
// or a device this system cannot reach: it has no form here (std::nullopt),
// and it is never taken for a local path.
std::optional<std::string> nativePath(const std::string& path);

}  // namespace vnl::platform
