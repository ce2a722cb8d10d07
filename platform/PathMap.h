#pragma once

#include <string>

namespace vnl::platform {

// Maps a path in Windows form for the operating system: every backslash is a
// separator and a leading drive such as "C:" names the root, so "C:\tmp\x"
// becomes "/tmp/x". Other paths pass unchanged but for their backslashes.
std::string toNativePath(const std::string& path);

}  // namespace vnl::platform
