#pragma once

// How long a connection waits for other connections' locks: one statement
// run on its own waits up to this for its lock; a transaction's waits, at
// its begin, in its statements and at its COMMIT, add up to at most this.
// Tests shorten it, so that a wait past it costs them little time.

#include <chrono>

#include "VarnelSpace/Export.h"

namespace VarnelSpace::sqlite {

constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

SQLITEVNI_API std::chrono::milliseconds busyTimeout();
// For every connection from now on, including those open already.
SQLITEVNI_API void setBusyTimeout(std::chrono::milliseconds timeout);

}  // namespace VarnelSpace::sqlite
