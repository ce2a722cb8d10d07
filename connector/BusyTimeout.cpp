#include "BusyTimeout.h"

#include <atomic>

namespace VarnelSpace::sqlite {

namespace {

std::atomic<long long> busyTimeoutMs{kDefaultBusyTimeout.count()};

}  // namespace

std::chrono::milliseconds busyTimeout() { return std::chrono::milliseconds(busyTimeoutMs.load()); }

void setBusyTimeout(std::chrono::milliseconds timeout) { busyTimeoutMs.store(timeout.count()); }

}  // namespace VarnelSpace::sqlite
