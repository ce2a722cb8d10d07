#pragma once

// The catalogue load: one editor adds model versions, tables, links,
// columns and locks to ./VNLConfig.vnl while another party creates instance
// files from its locked versions and upgrades them. Every step either
// succeeds or returns SQLite's busy code 5, after which it is run again.

#include <functional>
#include <map>
#include <string>

#include "VarnelSpace/VarnelSpace.h"

namespace vnl::load {

extern const char* const kChurnModel;

// Name of the table version v adds; version v links the tables of 1..v.
std::string churnTable(int version);

struct StepStats {
    long steps = 0;        // steps that returned 0
    long busyRetries = 0;  // steps run again after returning 5
};

// Adds versions 1..versions of kChurnModel: each links every earlier
// table, adds a column to the first, adds a table of its own with one
// column, and is locked. Returns the first result other than 0 or 5.
VarnelSpace::ResultMsg editCatalogue(int versions, StepStats& stats);

// Until stop() says so (and at least once a locked version exists): makes
// the instance file prefix + n + ".db" from the highest locked version and
// upgrades every earlier file to it. files receives path -> version.
// Returns the first result other than 0 or 5.
VarnelSpace::ResultMsg churnInstances(const std::string& prefix, const std::function<bool()>& stop,
                                      std::map<std::string, int>& files, StepStats& stats);

}  // namespace vnl::load
