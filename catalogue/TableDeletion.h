#pragma once

// Deleting tables from model versions. Every read that decides what happens
// (the table exists, its version is not locked or released, the versions
// linking it) runs before anything is queued; when one fails, the deletion
// ends with the read's code and message and nothing is queued or committed.

#include <functional>

#include "VarnelSpace/MetaDataManager.h"

namespace vnl::catalogue {

// Deletes every table of the model version modelId, as
// delMTableByEntityModelId does. queueFirst, when given, runs once every
// read has succeeded and before the first write: what it queues commits
// with the first table's link removal, or with the final commit.
VarnelSpace::ResultMsg deleteVersionTables(VarnelSpace::MetaDataManager& catalogue, int modelId,
                                           const std::function<VarnelSpace::ResultMsg()>& queueFirst);

}  // namespace vnl::catalogue
