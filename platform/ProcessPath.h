#pragma once

#include <string>

namespace vnl::platform {

// Full path of the running executable; empty when it cannot be read.
std::string executablePath();

// The part of a path after its last separator, "/" or "\".
std::string fileNameOfPath(const std::string& path);

}  // namespace vnl::platform
