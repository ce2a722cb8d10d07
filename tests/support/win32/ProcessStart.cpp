#include "support/ProcessStart.h"

#include <windows.h>

namespace vnl::test {

// Wine gives ERROR_INTERNAL_ERROR when it cannot start a process under load.
int transientStartError() { return ERROR_INTERNAL_ERROR; }

bool isTransientStartError(int error) {
    switch (error) {
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_INTERNAL_ERROR:
        case ERROR_NO_SYSTEM_RESOURCES:
        case ERROR_COMMITMENT_LIMIT:
            return true;
        default:
            return false;
    }
}

}  // namespace vnl::test
