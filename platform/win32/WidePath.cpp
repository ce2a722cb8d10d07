#include "platform/win32/WidePath.h"

#include <windows.h>

#include <vector>

#include "platform/WindowsRoot.h"
#include "platform/win32/Wide.h"

namespace vnl::platform::win32 {

namespace {

// The longest path the functions take without the prefix: CreateDirectoryW
// leaves room for an 8.3 name.
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12 - 1;

bool startsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// A "\\?\" path as the system would clean a plain one: slashes become
// backslashes, empty names, "." and the name before ".." go, and so does a
// trailing backslash but for the root's ("\\?\C:\").
std::wstring cleanVerbatim(std::wstring path) {
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    const std::size_t rootLength = windowsRootLength(path);
    std::vector<std::wstring> names;
    for (std::size_t pos = rootLength; pos < path.size();) {
        const std::size_t end = componentEnd(path, pos);
        const std::wstring name = path.substr(pos, end - pos);
        if (name == L"..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
        pos = end + 1;
    }
    std::wstring clean = path.substr(0, rootLength);
    for (const std::wstring& name : names) clean += L"\\" + name;
    if (names.empty()) clean += L"\\";
    return clean;
}

}  // namespace

std::wstring fullPath(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    std::vector<wchar_t> full(MAX_PATH);
    DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length + 1);
        length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return std::wstring();
    return std::wstring(full.data(), length);
}

std::wstring widePath(const std::string& path) {
    const std::wstring wide = toWide(path);
    if (startsWith(wide, L"\\\\?\\")) return cleanVerbatim(wide);
    const std::wstring full = fullPath(wide);
    // Device paths ("\\.\...") keep their own form.
    if (full.size() <= kLongestPlainPath || startsWith(full, L"\\\\.\\") || startsWith(full, L"\\\\?\\")) return wide;
    if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace vnl::platform::win32
