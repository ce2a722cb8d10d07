#pragma once

// Shortens the connector's busy timeout for one test, so that a lock held
// past it costs the test little time.

#include <chrono>

#include "connector/BusyTimeout.h"

namespace vnl::test {

class ShortBusyTimeout {
public:
    explicit ShortBusyTimeout(std::chrono::milliseconds timeout = std::chrono::milliseconds(300)) : _timeout(timeout) {
        VarnelSpace::sqlite::setBusyTimeout(timeout);
    }
    ~ShortBusyTimeout() { VarnelSpace::sqlite::setBusyTimeout(VarnelSpace::sqlite::kDefaultBusyTimeout); }
    ShortBusyTimeout(const ShortBusyTimeout&) = delete;
    ShortBusyTimeout& operator=(const ShortBusyTimeout&) = delete;

    std::chrono::milliseconds timeout() const { return _timeout; }

private:
    std::chrono::milliseconds _timeout;
};

}  // namespace vnl::test
