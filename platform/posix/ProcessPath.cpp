#include "platform/ProcessPath.h"

#include <unistd.h>

#include <vector>

namespace vnl::platform {

std::string executablePath() {
    // readlink does not say whether it cut the link; grow until it fits.
    for (std::size_t size = 256; size <= (1u << 20); size *= 2) {
        std::vector<char> buffer(size);
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
    }
    return std::string();
}

}  // namespace vnl::platform
