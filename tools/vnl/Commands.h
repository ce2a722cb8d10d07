#pragma once

// The tool's commands: each takes its own arguments, does its work through
// the library and returns what it found; printing is the printers' work.
// Each throws Failure when it cannot go on. Names arrive as the terminal
// gave them; paths as the command line gave them.

#include <string>
#include <vector>

#include "Reports.h"
#include "Workspace.h"

namespace vnl::tool {

// What rows hands on as it reads.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void begin(const RowsHeading& heading) = 0;
    // One entry per column of the heading, in order.
    virtual void add(const std::vector<Cell>& cells) = 0;
};

// Told of each upgrade step as it completes: index from 0, of count, to version target.
class StepSink {
public:
    virtual ~StepSink() = default;
    virtual void stepDone(const VarnelSpace::IUpgradeStep& step, int index, int count, int target) = 0;
};

struct TablesArgs {
    std::string model;
    int version = 0;
};

struct DiffArgs {
    std::string model;
    int from = 0;
    int to = 0;
};

struct CreateArgs {
    std::string model;
    int version = 0;
    std::string file;
};

struct InfoArgs {
    std::string file;
};

struct CheckArgs {
    std::string file;
    bool schemaOnly = false;
};

struct PlanArgs {
    std::string file;
    int version = 0;
};

struct UpgradeArgs {
    std::string file;
    int version = 0;
};

struct RowsArgs {
    std::string file;
    std::string table;
    std::vector<std::string> columns;  // empty: every column
    std::vector<std::string> where;    // COLUMN OP VALUE, three entries per condition
    std::vector<std::string> order;    // COLUMN [asc|desc]
    std::string limit;                 // as given: a whole number, 0 or more
    bool limitGiven = false;
};

// Needs no catalogue or workspace.
VersionReport runVersion();
ModelsReport runModels(Workspace& work);
TablesReport runTables(Workspace& work, const TablesArgs& args);
DiffReport runDiff(Workspace& work, const DiffArgs& args);
CreateReport runCreate(Workspace& work, const CreateArgs& args);
InfoReport runInfo(Workspace& work, const InfoArgs& args);
CheckReport runCheck(Workspace& work, const CheckArgs& args);
UpgradeReport runPlan(Workspace& work, const PlanArgs& args);
UpgradeReport runUpgrade(Workspace& work, const UpgradeArgs& args, StepSink& progress);
RowsReport runRows(Workspace& work, const RowsArgs& args, RowSink& rows);

}  // namespace vnl::tool
