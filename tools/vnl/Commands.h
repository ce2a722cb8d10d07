#pragma once

// The tool's commands. Each returns its exit code or throws Failure.
// Names arrive as the terminal gave them; paths as the command line gave them.

#include <string>
#include <vector>

#include "Workspace.h"

namespace vnl::tool {

int runModels(Workspace& work);
int runTables(Workspace& work, const std::string& model, int version);
// Exit 1 when the versions differ.
int runDiff(Workspace& work, const std::string& model, int from, int to);
int runCreate(Workspace& work, const std::string& model, int version, const std::string& file);
int runInfo(Workspace& work, const std::string& file);
// Exit 1 when the file differs from its version.
int runCheck(Workspace& work, const std::string& file);
int runPlan(Workspace& work, const std::string& file, int version);
// verbose passes the library's prints on while the upgrade runs.
int runUpgrade(Workspace& work, const std::string& file, int version, bool verbose);

struct RowsOptions {
    std::string file;
    std::string table;
    std::vector<std::string> columns;  // empty: every column
    std::vector<std::string> where;    // COLUMN OP VALUE, three entries per condition
    std::vector<std::string> order;    // COLUMN [asc|desc]
    long long limit = -1;              // below 0: no limit
};
int runRows(Workspace& work, const RowsOptions& options);

}  // namespace vnl::tool
