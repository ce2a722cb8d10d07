#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>

namespace vnl::test {

// Windows cannot fork: callers skip the permission cases there
// (whyPermissionCasesCannotRun).
std::string runInChild(const std::function<std::string()>&, int) {
    ADD_FAILURE() << "runInChild needs fork, which Windows does not have";
    return std::string();
}

std::string runUnprivileged(const std::function<std::string()>& work) { return runInChild(work, -1); }

}  // namespace vnl::test
