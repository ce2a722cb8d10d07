#include "LockTimeout.h"

#include <atomic>

namespace VarnelSpace::postgres {

namespace {
std::atomic<long long> timeoutMs{kDefaultLockTimeout.count()};
}

std::chrono::milliseconds lockTimeout() { return std::chrono::milliseconds(timeoutMs.load()); }

void setLockTimeout(std::chrono::milliseconds timeout) { timeoutMs.store(timeout.count()); }

}  // namespace VarnelSpace::postgres
