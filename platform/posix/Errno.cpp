#include "platform/Errno.h"

#include <string.h>

namespace vnl::platform {

namespace {

// strerror_r comes in two forms: the GNU one returns the text, the POSIX
// one fills the buffer and returns a status.
const char* messageFrom(const char* text, const char*) { return text; }
[[maybe_unused]] const char* messageFrom(int status, const char* buffer) {
    return status == 0 ? buffer : "Unknown error";
}

}  // namespace

std::string errnoMessage(int error) {
    char buffer[256] = {};
    return messageFrom(strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace vnl::platform
