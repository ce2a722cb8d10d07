#include "support/ProcessStart.h"

#include <cerrno>

namespace vnl::test {

int transientStartError() { return EAGAIN; }

bool isTransientStartError(int error) { return error == EAGAIN || error == ENOMEM; }

}  // namespace vnl::test
