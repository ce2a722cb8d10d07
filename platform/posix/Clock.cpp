#include "platform/Clock.h"

#include <time.h>

namespace vnl::platform {

LocalTime localNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    return fromTm(parts, static_cast<int>(now.tv_nsec / 1000000));
}

bool localTimeOf(std::time_t t, std::tm& parts) { return localtime_r(&t, &parts) != nullptr; }

}  // namespace vnl::platform
