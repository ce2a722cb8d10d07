#include "ServerSchema.h"

#include <VarnelSpace/PostgresVNI.h>

#include "Failure.h"

namespace vnl::tool {

bool schemaExists(const vnl::service::StoreLocation& location) {
    const VarnelSpace::ConnProviderPostgres provider(location.server, location.schema);
    bool exists = false;
    const int asked = provider.schemaExists(exists);
    if (asked != 0) {
        // The connection string may hold a password: the message names the schema only.
        throw Failure{
            kExitFailed,
            "cannot ask the server whether schema " + location.schema + " exists (code " + std::to_string(asked) + ")",
            asked};
    }
    return exists;
}

}  // namespace vnl::tool
