#pragma once

// The row queries of InstanceDataManager::getITableData with each row handed
// to onRow as it is read, in one record reused, rather than appended to a
// list: the same statement, echo, messages and the same throw of a selected
// blob column in a non-empty result. For callers that keep the rows
// elsewhere (the portable layer's hosts), so none is held twice.

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"

namespace vnl::instance {

using RowHandler = std::function<void(const VarnelSpace::ITableData&)>;

VarnelSpace::ResultMsg eachITableData(VarnelSpace::InstanceDataManager& manager, std::string tableInnerName,
                                      std::list<VarnelSpace::IQueryCondition> conditions,
                                      VarnelSpace::IOrderClause* order, const RowHandler& onRow);
VarnelSpace::ResultMsg eachITableData(VarnelSpace::InstanceDataManager& manager, std::string table,
                                      std::vector<VarnelSpace::MNormalColumn> columns,
                                      std::list<VarnelSpace::IQueryCondition> conditions,
                                      VarnelSpace::IOrderClause* order, const RowHandler& onRow);

}  // namespace vnl::instance
