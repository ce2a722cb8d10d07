#pragma once

// The answer of an operation on a manager that holds no session: nothing is
// done. Every write and nearly every read answers with code 0; the two reads
// of an instance's own information row refuse with code 1.

#include "VarnelSpace/ResultMsg.h"

namespace vnl::sql {

inline VarnelSpace::ResultMsg noSession(int code = 0) { return VarnelSpace::ResultMsg{code, "_pSession = NULL !"}; }

}  // namespace vnl::sql
