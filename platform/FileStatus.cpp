#include "platform/FileStatus.h"

#include <sys/stat.h>

namespace vnl::platform {

PathKind pathKind(const std::string& nativePath) {
    struct stat status {};
    if (::stat(nativePath.c_str(), &status) != 0) return PathKind::Missing;
    if (S_ISDIR(status.st_mode)) return PathKind::Directory;
    if (S_ISREG(status.st_mode)) return PathKind::File;
    return PathKind::Other;
}

}  // namespace vnl::platform
