// A build without the PostgreSQL connector (VNL_POSTGRES off) has no server cases.

#include "BenchCase.h"

namespace vnl::bench {

void registerServerCases() {}

}  // namespace vnl::bench
