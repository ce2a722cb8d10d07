// The schema tools on models of 100 and 1,000 tables of 20 columns: the
// version diff, the upgrade plan, the instance check and the upgrade. Their
// figure is how the cost per table grows with the model (the table's
// per-table line). The diff, plan and check read and compare without writing
// and have no raw twin doing the same work; the upgrade's twin runs the
// plan's statements.

#include <list>
#include <string>

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "RawSqlite.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr int kToolsSizes[] = {100, 1000};
constexpr const char* kToolsWork = "bench_tools_work.db";

void versionDiff(int tables, Stopwatch& watch) {
    toolsInstanceFile(tables);
    MetaDataManager catalogue(catalogueSession());
    std::list<IVersionChange> changes;
    watch.start();
    const ResultMsg diffed = catalogue.diffVersions(toolsModel(tables), 1, 2, changes);
    watch.stop();
    if (diffed.code != 0) fail("diff: " + diffed.message);
    // Each kept table gains a column; each new table comes with its columns.
    const size_t expected = static_cast<size_t>(tables + (tables / 10) * (1 + kToolsColumns));
    if (changes.size() != expected) fail("diff: " + std::to_string(changes.size()) + " changes");
}

// Runs work on a manager of a fresh copy of the version-1 file, its cache loaded first.
template <typename Work>
void onCopy(int tables, Stopwatch& watch, const Work& work) {
    copyFile(toolsInstanceFile(tables), kToolsWork);
    VNLSession* session = openSession(kToolsWork);
    {
        InstanceDataManager manager(session, 1);
        work(manager, watch);
    }
    delete session;
    removeFile(kToolsWork);
}

void upgradePlan(int tables, Stopwatch& watch) {
    onCopy(tables, watch, [tables](InstanceDataManager& manager, Stopwatch& w) {
        std::list<IUpgradeStep> steps;
        w.start();
        const ResultMsg planned = manager.planUpgrade(2, steps);
        w.stop();
        if (planned.code != 0) fail("plan: " + planned.message);
        if (steps.size() != static_cast<size_t>(tables + tables / 10 + 1)) fail("plan: steps");
    });
}

void instanceCheck(int tables, Stopwatch& watch) {
    onCopy(tables, watch, [](InstanceDataManager& manager, Stopwatch& w) {
        std::list<ISchemaDifference> differences;
        w.start();
        const ResultMsg checked = manager.checkInstance(differences);
        w.stop();
        if (checked.code != 0 || !differences.empty()) fail("check: " + checked.message);
    });
}

void upgrade(int tables, Stopwatch& watch) {
    onCopy(tables, watch, [](InstanceDataManager& manager, Stopwatch& w) {
        w.start();
        const ResultMsg upgraded = manager.upgradeVersion(2);
        w.stop();
        if (upgraded.code != 0 || manager.instanceInfo.Version != 2) fail("upgrade: " + upgraded.message);
    });
}

// The plan's statements (made beforehand), each in its own transaction on
// a fresh copy, as the upgrade commits them.
void rawUpgrade(int tables, Stopwatch& watch) {
    std::list<IUpgradeStep> steps;
    onCopy(tables, watch, [&steps](InstanceDataManager& manager, Stopwatch&) {
        if (manager.planUpgrade(2, steps).code != 0) fail("raw upgrade: no plan");
    });
    copyFile(toolsInstanceFile(tables), kToolsWork);
    watch.start();
    {
        RawDatabase db(kToolsWork);
        for (const IUpgradeStep& step : steps) {
            db.exec("BEGIN IMMEDIATE");
            db.exec(step.sql);
            db.exec("COMMIT");
        }
    }
    watch.stop();
    removeFile(kToolsWork);
}

}  // namespace

void registerSchemaToolCases() {
    struct Tool {
        const char* group;
        void (*run)(int tables, Stopwatch& watch);
    };
    const Tool tools[] = {{"version diff (tables)", versionDiff},
                          {"upgrade plan (tables)", upgradePlan},
                          {"instance check (tables)", instanceCheck},
                          {"upgrade (tables)", upgrade}};
    for (const Tool& tool : tools) {
        for (int tables : kToolsSizes) {
            auto run = tool.run;
            addCase(tool.group, kLibrary, static_cast<std::size_t>(tables), 3,
                    [run, tables](std::size_t, Stopwatch& w, Extras&) { run(tables, w); });
        }
    }
    for (int tables : kToolsSizes) {
        addCase("upgrade (tables)", "raw statements of the plan", static_cast<std::size_t>(tables), 3,
                [tables](std::size_t, Stopwatch& w, Extras&) { rawUpgrade(tables, w); });
    }
}

}  // namespace vnl::bench
