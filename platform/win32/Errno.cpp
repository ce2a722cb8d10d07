#include "platform/Errno.h"

#include <string.h>

namespace vnl::platform {

std::string errnoMessage(int error) {
    char buffer[256] = {};
    if (::strerror_s(buffer, sizeof buffer, error) != 0) return "Unknown error";
    return buffer;
}

}  // namespace vnl::platform
