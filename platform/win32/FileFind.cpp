#include "platform/FileFind.h"

#include <windows.h>

#include "platform/win32/WidePath.h"
#include "platform/win32/Wide.h"

namespace vnl::platform {

bool listFolderNames(const std::string& folder, std::vector<std::string>& names) {
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileExW(win32::widePath(folder + "*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0);
    // An empty folder still lists "." and "..", except at a drive root.
    if (find == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        names.push_back(win32::fromWide(data.cFileName));
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return true;
}

// The attributes are reduced to the three the other platforms report, so
// that callers comparing them see the same values everywhere.
bool describeEntry(const std::string& folder, const std::string& name, FindEntry& entry) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(win32::widePath(folder + name).c_str(), GetFileExInfoStandard, &data)) return false;
    entry.name = name;
    entry.attributes = 0;
    entry.size = 0;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) entry.attributes |= kAttributeReparsePoint;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        entry.attributes |= kAttributeDirectory;
    } else {
        entry.attributes |= kAttributeArchive;
        entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return true;
}

}  // namespace vnl::platform
