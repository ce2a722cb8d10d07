#pragma once

// Whether a store on the server is there, asked without making it: the
// library makes a missing schema as it makes a missing file.

#include "service/StoreLocation.h"

namespace vnl::tool {

// Throws Failure when the server cannot be asked.
bool schemaExists(const vnl::service::StoreLocation& location);

}  // namespace vnl::tool
