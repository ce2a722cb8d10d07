// Commands on an instance file against its catalogue: the instance check, the
// upgrade plan and the upgrade itself.

#include <mutex>

#include "Commands.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {
namespace {

std::string differenceName(int kind) {
    static const char* const kNames[] = {"table missing", "column missing", "declared type differs",
                                         "table the version lacks", "column the version lacks"};
    return kind >= 1 && kind <= 5 ? kNames[kind - 1] : "difference " + std::to_string(kind);
}

std::string stepName(int kind) {
    static const char* const kNames[] = {"create table", "add column", "adopt table", "adopt column",
                                         "record version"};
    return kind >= 1 && kind <= 5 ? kNames[kind - 1] : "step " + std::to_string(kind);
}

// What a step does to which table or column, as stored; the version step
// names the version it records.
std::string stepLabel(const VarnelSpace::IUpgradeStep& step, int version) {
    if (step.kind == 5) return "record version " + std::to_string(version) + " in " + shown(step.tableName);
    return stepName(step.kind) + " " + shown(step.tableName) +
           (step.columnName.empty() ? "" : "." + shown(step.columnName));
}

// The file's information row; throws Failure when it has none.
VarnelSpace::IEntityModel instanceInfo(VarnelSpace::InstanceDataManager& file, const FilePath& path) {
    VarnelSpace::IEntityModel info;
    info.Version = 0;
    require("reading the information row of " + path.shown, file.getEntityModelInstanceInfo(info));
    if (info.Version <= 0) throw Failure{kExitFailed, path.shown + " is no instance file: it has no information row"};
    return info;
}

Json stepsJson(const std::list<VarnelSpace::IUpgradeStep>& steps) {
    Json list = Json::array();
    int number = 0;
    for (const auto& step : steps) {
        list.push_back(Json{{"step", ++number},
                            {"kind", step.kind},
                            {"action", stepName(step.kind)},
                            {"table", shown(step.tableName)},
                            {"column", shown(step.columnName)},
                            {"sql", shown(step.sql)}});
    }
    return list;
}

void printSteps(Output& out, const std::list<VarnelSpace::IUpgradeStep>& steps, int version, bool withSql) {
    int number = 0;
    for (const auto& step : steps) {
        out.line("  " + std::to_string(++number) + ". " + stepLabel(step, version));
        if (withSql && !step.sql.empty()) out.line("     " + shown(step.sql));
    }
}

// Follows the library's prints during an upgrade: each step's statement,
// printed as the step starts, gives one progress line on the terminal.
class Progress {
public:
    Progress(Output& out, const std::list<VarnelSpace::IUpgradeStep>& steps, int version, bool lines, bool forward)
        : _out(out), _version(version), _lines(lines), _forward(forward) {
        for (const auto& step : steps) {
            if (!step.sql.empty()) _pending.push_back(&step);
        }
        _total = _pending.size();
    }

    static void onText(void* context, const char* data, std::size_t size) {
        static_cast<Progress*>(context)->take(std::string(data, size));
    }

private:
    void take(const std::string& text) {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_forward) {
            _out.bytes(text);
            _out.flush();
        }
        _seen += text;
        while (!_pending.empty()) {
            const std::size_t at = _seen.find(_pending.front()->sql);
            if (at == std::string::npos) break;
            _seen.erase(0, at + _pending.front()->sql.size());
            ++_done;
            if (_lines) {
                _out.line("[" + std::to_string(_done) + "/" + std::to_string(_total) + "] " +
                          stepLabel(*_pending.front(), _version));
                _out.flush();
            }
            _pending.pop_front();
        }
        // Only a statement's beginning can still be on its way.
        const std::size_t keep = _pending.empty() ? 0 : _pending.front()->sql.size();
        if (_seen.size() > keep) _seen.erase(0, _seen.size() - keep);
    }

    Output& _out;
    int _version;
    bool _lines;
    bool _forward;
    std::mutex _mutex;
    std::list<const VarnelSpace::IUpgradeStep*> _pending;
    std::size_t _total = 0;
    std::size_t _done = 0;
    std::string _seen;
};

// A session on an instance file for work that reads the catalogue too.
std::unique_ptr<VarnelSpace::VNLSession> openWithCatalogue(Workspace& work, const FilePath& path) {
    work.requireCatalogue();
    return work.openFile(path);
}

// An instance file, its information row and the plan of its upgrade to a version.
struct PlannedUpgrade {
    PlannedUpgrade(Workspace& work, const std::string& file, int target)
        : path(work.path(file)), version(target), session(openWithCatalogue(work, path)),
          instance(session.get(), 0), info(instanceInfo(instance, path)) {
        planned = instance.planUpgrade(version, steps);
        require("planning the upgrade of " + path.shown + " to version " + std::to_string(version), planned);
    }

    // The plan, or with done the upgrade's report; result is the call's.
    void report(Output& out, const VarnelSpace::ResultMsg& result, bool done) const {
        const std::string model = shown(info.Name);
        if (out.json()) {
            out.document(Json{{"file", path.shown},
                              {"model", model},
                              {"from", info.Version},
                              {"to", version},
                              {"message", shown(result.message)},
                              {"steps", stepsJson(steps)}});
        } else if (steps.empty()) {
            out.line(path.shown + ": nothing to do (" + model + " version " + std::to_string(info.Version) +
                     (result.message.empty() ? "" : ": " + shown(result.message)) + ")");
        } else {
            out.line((done ? "upgraded " : "") + path.shown + ": " + model + " version " +
                     std::to_string(info.Version) + " -> " + std::to_string(version) + ", " +
                     std::to_string(steps.size()) + (steps.size() == 1 ? " step" : " steps"));
            printSteps(out, steps, version, !done);
        }
    }

    FilePath path;
    int version;
    std::unique_ptr<VarnelSpace::VNLSession> session;
    VarnelSpace::InstanceDataManager instance;
    VarnelSpace::IEntityModel info;
    std::list<VarnelSpace::IUpgradeStep> steps;
    VarnelSpace::ResultMsg planned;
};

}  // namespace

int runCheck(Workspace& work, const std::string& file) {
    const FilePath path = work.path(file);
    auto session = openWithCatalogue(work, path);
    VarnelSpace::InstanceDataManager instance(session.get(), 0);
    const VarnelSpace::IEntityModel info = instanceInfo(instance, path);
    std::list<VarnelSpace::ISchemaDifference> differences;
    require("checking " + path.shown, instance.checkInstance(differences));

    const std::string model = shown(info.Name);
    Output& out = work.out();
    if (out.json()) {
        Json list = Json::array();
        for (const auto& d : differences) {
            list.push_back(Json{{"kind", d.kind},
                                {"difference", differenceName(d.kind)},
                                {"table", shown(d.tableName)},
                                {"column", shown(d.columnName)},
                                {"expected", shown(d.expected)},
                                {"found", shown(d.found)}});
        }
        out.document(Json{{"file", path.shown}, {"model", model}, {"version", info.Version}, {"differences", list}});
    } else if (differences.empty()) {
        out.line(path.shown + " matches " + model + " version " + std::to_string(info.Version));
    } else {
        out.line(path.shown + " differs from " + model + " version " + std::to_string(info.Version) + ": " +
                 std::to_string(differences.size()) + (differences.size() == 1 ? " difference" : " differences"));
        Table table({"DIFFERENCE", "TABLE", "COLUMN", "EXPECTED", "FOUND"});
        for (const auto& d : differences) {
            table.add({differenceName(d.kind), shown(d.tableName), shown(d.columnName), shown(d.expected),
                       shown(d.found)});
        }
        table.print(out, "  ");
    }
    return differences.empty() ? kExitOk : kExitFailed;
}

int runPlan(Workspace& work, const std::string& file, int version) {
    PlannedUpgrade upgrade(work, file, version);
    upgrade.report(work.out(), upgrade.planned, false);
    return kExitOk;
}

int runUpgrade(Workspace& work, const std::string& file, int version, bool verbose) {
    PlannedUpgrade upgrade(work, file, version);
    Output& out = work.out();
    VarnelSpace::ResultMsg upgraded;
    {
        Progress progress(out, upgrade.steps, version, stdoutIsTerminal() && !out.json(), verbose);
        StdoutWatch watch(&Progress::onText, &progress);
        upgraded = upgrade.instance.upgradeVersion(version);
    }
    out.flush();
    require("upgrading " + upgrade.path.shown + " to version " + std::to_string(version), upgraded);
    upgrade.report(out, upgraded, true);
    return kExitOk;
}

}  // namespace vnl::tool
