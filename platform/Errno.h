#pragma once

#include <string>

namespace vnl::platform {

// The system's text for an errno value.
std::string errnoMessage(int error);

}  // namespace vnl::platform
