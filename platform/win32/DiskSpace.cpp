#include "platform/DiskSpace.h"

#include <windows.h>

#include "platform/win32/WidePath.h"

namespace vnl::platform {

std::int64_t freeBytesOfVolume(const std::string& path) {
    // "C:" alone would name the drive's current folder; its root is meant.
    std::string folder = path;
    if (!folder.empty() && folder.back() == ':') folder += '\\';
    ULARGE_INTEGER totalFree{};
    if (!::GetDiskFreeSpaceExW(win32::widePath(folder).c_str(), nullptr, nullptr, &totalFree)) return -1;
    return static_cast<std::int64_t>(totalFree.QuadPart);
}

}  // namespace vnl::platform
