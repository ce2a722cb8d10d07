#pragma once

// The catalogue's own rows go in through the row writes of an
// InstanceDataManager on the catalogue session: an insert committed at once
// with the new row id handed back, or an update committed now or later.

#include <list>

#include "VarnelSpace/Records.h"
#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace {
class VNLSession;
}

namespace vnl::catalogue {

// Queues the insert of row with its row-id query and commits. On success
// the message is the new ID followed by ";" and newId (when given)
// receives the ID.
VarnelSpace::ResultMsg insertAndCommit(VarnelSpace::VNLSession* session, const VarnelSpace::ITableData& row,
                                       int* newId = nullptr);

// Queues the update of the rows that match conditions. With commitNow the
// session commits as well and the result is the commit's; otherwise it is
// the queuing call's.
VarnelSpace::ResultMsg updateRows(VarnelSpace::VNLSession* session, const VarnelSpace::ITableData& row,
                                  std::list<VarnelSpace::IQueryCondition> conditions, bool commitNow);

// The ID a successful insert commit reports: its message up to the first ";".
int rowIdOf(const VarnelSpace::ResultMsg& committed);

}  // namespace vnl::catalogue
