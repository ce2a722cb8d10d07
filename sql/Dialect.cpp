#include "sql/Dialect.h"

#include "VarnelSpace/VNLService.h"

namespace vnl::sql {

const Dialect& dialectOf(const VarnelSpace::VNLSession* session) {
    return session != nullptr && session->onServer() ? postgresDialect() : sqliteDialect();
}

}  // namespace vnl::sql
