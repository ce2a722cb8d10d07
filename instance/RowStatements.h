#pragma once

// The statement text of a row update, for the callers that need the text
// without queuing it.

#include <list>
#include <string>

#include "VarnelSpace/Records.h"

namespace vnl::instance {

// "UPDATE  table  SET column=value,...  where ...;" as updateITableData
// queues it; row.columnCount must fit the record.
std::string updateStatement(const VarnelSpace::ITableData& row,
                            const std::list<VarnelSpace::IQueryCondition>& conditions);

}  // namespace vnl::instance
