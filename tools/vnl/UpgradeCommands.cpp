// Commands on an instance file against its catalogue: the instance check
// (schema, and on a file SQLite's quick check of the data), the upgrade plan
// and the upgrade itself.

#include <algorithm>

#include "Commands.h"
#include "InstanceFile.h"
#include "ModelLookup.h"
#include "Text.h"

namespace vnl::tool {
namespace {

// SQLite's result codes for a damaged file: what quick_check cannot even read is a finding too.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// An instance file, its information row and a session on the catalogue,
// whose row for the file's model version must be one.
struct InstanceWork {
    InstanceWork(Workspace& work, const std::string& file)
        : path(work.path(file)),
          catalogue(work.openCatalogue()),
          meta(catalogue.get()),
          session(work.openFile(path)),
          instance(session.get(), VarnelSpace::CacheMode::OnDemand),
          info(instanceInfo(instance, fileTables(instance, path), path)),
          model(shown(info.Name)) {
        requireVersion(meta, model, info.Version);
    }

    FilePath path;
    std::unique_ptr<VarnelSpace::VNLSession> catalogue;
    VarnelSpace::MetaDataManager meta;
    std::unique_ptr<VarnelSpace::VNLSession> session;
    VarnelSpace::InstanceDataManager instance;
    VarnelSpace::IEntityModel info;
    std::string model;  // UTF-8
};

// What SQLite's quick_check says of the file, a line each, "ok" left out.
// When the damage stops the check itself, its error is the finding.
std::vector<std::string> quickCheck(VarnelSpace::InstanceDataManager& file, const FilePath& path) {
    std::vector<std::string> findings;
    const auto onRow = [&](const VarnelSpace::ITableData& row) {
        const std::string& said = row.columnValues[0];
        if (said == "ok") return true;
        for (std::size_t start = 0; start <= said.size();) {
            const std::size_t end = std::min(said.find('\n', start), said.size());
            if (end > start) findings.push_back(said.substr(start, end - start));
            start = end + 1;
        }
        return true;
    };
    const VarnelSpace::ResultMsg checked = file.forEachITableData(
        "pragma_quick_check", {selectedColumn("quick_check", VarnelSpace::ColumnKindCode::Text)}, {}, nullptr, onRow);
    if (checked.code == kSqliteCorrupt || checked.code == kSqliteNotADatabase) {
        if (findings.empty()) findings.push_back(shown(checked.message));
    } else {
        require("checking the data of " + path.shown, checked);
    }
    return findings;
}

UpgradeReport planned(InstanceWork& file, int target) {
    requireVersion(file.meta, file.model, target);
    UpgradeReport report;
    report.file = file.path.shown;
    report.info = file.info;
    report.to = target;
    const VarnelSpace::ResultMsg plan = file.instance.planUpgrade(target, report.steps);
    require("planning the upgrade of " + file.path.shown + " to version " + std::to_string(target), plan);
    report.message = plan.message;
    return report;
}

}  // namespace

CheckReport runCheck(Workspace& work, const CheckArgs& args) {
    InstanceWork file(work, args.file);
    CheckReport report;
    report.file = file.path.shown;
    report.info = file.info;
    require("checking " + file.path.shown, file.instance.checkInstance(report.differences));
    // The server keeps no file to check: its data is read for the schema only.
    if (!args.schemaOnly && !file.path.onServer) {
        report.dataChecked = true;
        report.damage = quickCheck(file.instance, file.path);
    }
    return report;
}

UpgradeReport runPlan(Workspace& work, const PlanArgs& args) {
    InstanceWork file(work, args.file);
    return planned(file, args.version);
}

UpgradeReport runUpgrade(Workspace& work, const UpgradeArgs& args, StepSink& progress) {
    InstanceWork file(work, args.file);
    if (args.version <= file.info.Version) {
        throw Failure{kExitFailed, file.path.shown + " is at " + file.model + " version " +
                                       std::to_string(file.info.Version) + "; upgrade goes to a later version only"};
    }
    UpgradeReport report = planned(file, args.version);
    const auto onStep = [&](const VarnelSpace::IUpgradeStep& step, int index, int count) {
        progress.stepDone(step, index, count, args.version);
    };
    const VarnelSpace::ResultMsg upgraded = file.instance.upgradeVersion(args.version, onStep);
    require("upgrading " + file.path.shown + " to version " + std::to_string(args.version), upgraded);
    report.message = upgraded.message;
    report.done = true;
    return report;
}

}  // namespace vnl::tool
