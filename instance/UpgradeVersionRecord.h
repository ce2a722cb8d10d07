#pragma once

// The upgrade's version step: the statement that records the target version
// in the information row, and what undoing it needs.

#include <string>

#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace {
class VNLSession;
}

namespace vnl::instance {

// The information table every instance file has.
constexpr const char* kInstanceInfoTable = "T_I_EntityModelInstanceInfo";

// The UPDATE that sets the version of the information row with ID 1 to
// value, an SQL literal (the version in decimal, as the step records it).
std::string versionRecordStatement(const std::string& value);

// The version the row with ID 1 holds now, as an SQL literal; held is
// false when there is no such row.
VarnelSpace::ResultMsg readRowOneVersion(VarnelSpace::VNLSession* session, std::string& value, bool& held);

}  // namespace vnl::instance
