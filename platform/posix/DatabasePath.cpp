#include "platform/DatabasePath.h"

#include "platform/PathMap.h"

namespace vnl::platform {

std::optional<std::string> databaseFileName(const std::string& path) { return nativePath(path); }

}  // namespace vnl::platform
