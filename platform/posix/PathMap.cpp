#include "platform/PathMap.h"

#include <cctype>
#include <filesystem>

namespace vnl::platform {

std::string toNativePath(const std::string& path) {
    std::string native;
    native.reserve(path.size());
    size_t start = 0;
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        start = 2;
        // "C:" alone and "C:\..." both name the root.
        native.push_back('/');
        while (start < path.size() && (path[start] == '\\' || path[start] == '/')) ++start;
    }
    for (size_t i = start; i < path.size(); ++i) native.push_back(path[i] == '\\' ? '/' : path[i]);
    return native;
}

std::string databaseFileName(const std::string& path) { return toNativePath(path); }

bool isRootFolder(const std::string& folder) {
    const std::string native = toNativePath(folder);
    if (native.empty()) return true;
    return std::filesystem::path(native).lexically_normal() == "/";
}

}  // namespace vnl::platform
