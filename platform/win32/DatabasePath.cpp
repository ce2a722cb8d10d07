#include "platform/DatabasePath.h"

#include "platform/win32/WidePath.h"
#include "platform/win32/Wide.h"

namespace vnl::platform {

std::optional<std::string> databaseFileName(const std::string& path) {
    // SQLite reads a relative or empty name itself (an empty one is a
    // temporary database), so only a path that needs the prefix changes.
    if (path.empty()) return path;
    return win32::wideToUtf8(win32::widePath(path));
}

}  // namespace vnl::platform
