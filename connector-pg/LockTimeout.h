#pragma once

// How long a writer waits for the single-writer lock of an instance (and
// any other lock its transaction meets) before it is refused with code 5.
// Tests shorten it, so that a wait past it costs them little time.

#include <chrono>

#include "VarnelSpace/Export.h"

namespace VarnelSpace::postgres {

constexpr std::chrono::milliseconds kDefaultLockTimeout{5000};

POSTGRESVNI_API std::chrono::milliseconds lockTimeout();
// For every transaction begun from now on.
POSTGRESVNI_API void setLockTimeout(std::chrono::milliseconds timeout);

}  // namespace VarnelSpace::postgres
