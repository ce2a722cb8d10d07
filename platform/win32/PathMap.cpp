#include "platform/PathMap.h"

namespace vnl::platform {

std::optional<std::string> nativePath(const std::string& path) { return path; }

}  // namespace vnl::platform
