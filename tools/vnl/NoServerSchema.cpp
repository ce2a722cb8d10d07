#include "ServerSchema.h"

#include "Failure.h"

namespace vnl::tool {

// A build without the PostgreSQL connector (VNL_POSTGRES off).
bool schemaExists(const vnl::service::StoreLocation& location) {
    throw Failure{kExitFailed, "this build has no PostgreSQL connector (VNL_POSTGRES=OFF): cannot open " +
                                   location.schema + " on a server"};
}

}  // namespace vnl::tool
