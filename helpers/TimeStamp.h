#pragma once

#include <string>

#include "platform/Clock.h"

namespace vnl::helpers {

// The time stamp text of StringHelper::currTimeStr for the local time now:
// modes 0 to 7, any other mode as mode 0.
std::string timeStampText(int mode, const vnl::platform::LocalTime& now);

}  // namespace vnl::helpers
