#include "sql/Dialect.h"

namespace vnl::sql {

const Dialect& dialectOf(const VarnelSpace::VNLSession*) { return sqliteDialect(); }

}  // namespace vnl::sql
