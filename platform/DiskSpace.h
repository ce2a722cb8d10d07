#pragma once

#include <cstdint>
#include <string>

namespace vnl::platform {

// Total free bytes of the file system holding path (not only what the caller
// may use), or -1 when it cannot be queried. The path is mapped with
// nativePath, so "C:" names the root.
std::int64_t freeBytesOfVolume(const std::string& path);

}  // namespace vnl::platform
