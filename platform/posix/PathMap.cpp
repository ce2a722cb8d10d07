#include "platform/PathMap.h"

namespace vnl::platform {

namespace {

bool startsWithDrive(const std::string& path) {
    const char letter = path.size() >= 2 ? path[0] : '\0';
    return ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) && path[1] == ':';
}

}  // namespace

std::optional<std::string> nativePath(const std::string& path) {
    std::string native = path;
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    if (native.rfind("//", 0) == 0) {
        // "\\?\C:\..." and "\\.\C:\..." are local paths behind a prefix;
        // anything else behind two separators is a share or a device.
        const bool prefixed = native.size() >= 4 && (native[2] == '?' || native[2] == '.') && native[3] == '/';
        if (!prefixed || !startsWithDrive(native.substr(4))) return std::nullopt;
        native.erase(0, 4);
    }
    if (startsWithDrive(native)) {
        // "C:" alone and "C:\..." both name the root.
        std::size_t start = 2;
        while (start < native.size() && native[start] == '/') ++start;
        native.replace(0, start, "/");
    }
    return native;
}

}  // namespace vnl::platform
