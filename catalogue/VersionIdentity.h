#pragma once

// When a table or column of one model version is the same as one of
// another version: equal names and an equal addVersion; a column also
// belongs to tables of the same inner name. The version diff and the
// instance upgrade both decide by these rules.

#include <list>
#include <string>

#include "VarnelSpace/Records.h"

namespace vnl::catalogue {

// The first table of tables with the id, or null.
const VarnelSpace::MTable* tableWithId(const std::list<VarnelSpace::MTable>& tables, int id);

// The first table of tables that is the same table as wanted, or null.
const VarnelSpace::MTable* sameTable(const std::list<VarnelSpace::MTable>& tables,
                                     const VarnelSpace::MTable& wanted);

}  // namespace vnl::catalogue
