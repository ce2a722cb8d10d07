#pragma once

// Opening a session's connection on a schema of the server.

#include <functional>

#include "VarnelSpace/SqliteVNI.h"
#include "service/StoreLocation.h"

namespace vnl::service {

// Connects to the schema location names, making it when missing, and
// records the full path it stands for; a schema that stands for another
// path already is refused. On success release gives the connection back.
VarnelSpace::ResultMsg openServerConnection(const StoreLocation& location, VarnelSpace::ConnectionI*& connection,
                                            std::function<void()>& release);

}  // namespace vnl::service
