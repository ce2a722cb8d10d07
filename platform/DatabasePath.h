#pragma once

#include <optional>
#include <string>

namespace vnl::platform {

// The path as SQLite's open reads it: on Windows the wide path of
// win32/WidePath.h (the long-path prefix where needed) as UTF-8, the form
// SQLite takes file names in; elsewhere nativePath. None when the path has
// no form on this system.
std::optional<std::string> databaseFileName(const std::string& path);

}  // namespace vnl::platform
