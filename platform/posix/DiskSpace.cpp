#include "platform/DiskSpace.h"

#include <sys/statvfs.h>

#include "platform/PathMap.h"

namespace vnl::platform {

std::int64_t freeBytesOfVolume(const std::string& path) {
    const std::optional<std::string> native = nativePath(path);
    struct statvfs fs {};
    if (!native || ::statvfs(native->c_str(), &fs) != 0) return -1;
    return static_cast<std::int64_t>(fs.f_bfree) * static_cast<std::int64_t>(fs.f_frsize);
}

}  // namespace vnl::platform
