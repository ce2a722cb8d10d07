#include "platform/PathMap.h"

#include <windows.h>

#include <vector>

#include "platform/HostText.h"
#include "platform/win32/Wide.h"

namespace vnl::platform {

std::string toNativePath(const std::string& path) { return path; }

std::string databaseFileName(const std::string& path) { return hostToUtf8(path); }

bool isRootFolder(const std::string& folder) {
    if (folder.empty()) return true;
    // GetFullPathNameW resolves "." and ".." and gives "\" its drive.
    const std::wstring wide = win32::toWide(folder);
    std::vector<wchar_t> full(MAX_PATH);
    DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length + 1);
        length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return true;  // refuse what cannot be resolved
    std::wstring path(full.data(), length);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    while (path.size() > 1 && path.back() == L'\\') path.pop_back();
    // A drive: "C:".
    if (path.size() == 2 && path[1] == L':') return true;
    // A share: "\\server\share", nothing after it; "\\?\C:" and "\\.\C:" likewise.
    if (path.rfind(L"\\\\", 0) == 0) {
        const std::size_t serverEnd = path.find(L'\\', 2);
        if (serverEnd == std::wstring::npos) return true;
        return path.find(L'\\', serverEnd + 1) == std::wstring::npos;
    }
    return path == L"\\";
}

}  // namespace vnl::platform
