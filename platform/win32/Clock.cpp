#include "platform/Clock.h"

#include <windows.h>

#include "platform/win32/SystemTime.h"

namespace vnl::platform {

LocalTime localNow() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return win32::fromSystemTime(now);
}

bool localTimeOf(std::time_t t, std::tm& parts) { return ::localtime_s(&parts, &t) == 0; }

}  // namespace vnl::platform
