#include "platform/RootFolder.h"

#include <filesystem>

#include "platform/PathMap.h"
#include "platform/WindowsRoot.h"

namespace vnl::platform {

bool isRootFolder(const std::string& folder) {
    if (folder.empty()) return true;
    const std::optional<std::string> native = nativePath(folder);
    // A share this system cannot reach: its root is still a root.
    if (!native) return isOnlyWindowsRoot(folder);
    return std::filesystem::path(*native).lexically_normal() == "/";
}

}  // namespace vnl::platform
