#include "platform/ProcessPath.h"

namespace vnl::platform {

std::string fileNameOfPath(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace vnl::platform
