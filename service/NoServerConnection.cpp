#include "service/ServerConnection.h"

namespace vnl::service {

// A build without the PostgreSQL connector (VNL_POSTGRES off).
VarnelSpace::ResultMsg openServerConnection(const StoreLocation& location, VarnelSpace::ConnectionI*&,
                                            std::function<void()>&) {
    return VarnelSpace::ResultMsg{1, "this build has no PostgreSQL connector (VNL_POSTGRES=OFF): cannot open " +
                                         location.schema + " on a server"};
}

}  // namespace vnl::service
