#pragma once

// An instance file of model Plant at version 1 and the start of version 2,
// for the upgrade, upgrade plan and instance check tests.

#include <filesystem>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "instance/InstanceFixture.h"
#include "support/TestEngine.h"

namespace vnl::test {

// Plant version 1 has Pump (flow, label) and Old (x); the instance file is
// made from it and holds one Pump row. Each test then adds version 2.
class UpgradeFixture : public InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        int v1 = addModelVersion("Plant").ID;
        pumpId = addTable(v1, "Pump", "Pump_1", 1);
        addColumn(pumpId, "Flow", "flow", 1);
        addColumn(pumpId, "Label", "label", 2);
        int old = addTable(v1, "Old", "Old_1", 1);
        addColumn(old, "X", "x", 1);
        ASSERT_NO_FATAL_FAILURE(useNewInstance("Plant", 1, "plant.db", 1));
        execFile("plant.db", kPumpRow);
        ASSERT_EQ(manager->instanceInfo.Version, 1);
        v2 = addModelVersion("Plant").ID;
        linkTable(pumpId, v2);
    }

    VarnelSpace::ResultMsg upgrade(int target, std::string* printed = nullptr) {
        return quietly([&] { return manager->upgradeVersion(target); }, printed);
    }

    // The plan of an upgrade to target, with what planning printed.
    VarnelSpace::ResultMsg plan(int target, std::list<VarnelSpace::IUpgradeStep>& steps,
                                std::string* printed = nullptr) {
        return quietly([&] { return manager->planUpgrade(target, steps); }, printed);
    }

    // A copy of the instance file at path, changed by sql, and a manager on
    // it. On the server, which copies no schema, the same instance made afresh.
    std::unique_ptr<VarnelSpace::InstanceDataManager> copyOfFile(const std::string& path, int cacheMode,
                                                                 const std::string& sql = "") {
        if (onTestServer()) {
            EXPECT_NE(createInstance("Plant", 1, path), nullptr);
            // A copy's information row names the file it was copied from.
            execFile(path, std::string(kPumpRow) + "update T_I_EntityModelInstanceInfo set location = 'plant.db';");
        } else {
            std::filesystem::copy_file("plant.db", path);
        }
        if (!sql.empty()) execFile(path, sql);
        return std::make_unique<VarnelSpace::InstanceDataManager>(openSession(path), cacheMode);
    }

    std::string fileVersion() {
        Rows rows = queryFile("plant.db", "select version from T_I_EntityModelInstanceInfo");
        return rows.size() == 1 ? rows[0][0] : "?";
    }

    // Every table with its columns, to compare the file before and after.
    Rows schema() {
        if (onTestServer()) {
            return queryFile("plant.db",
                             "select s.t, s.n, s.y from (" + serverSchemaQuery() + ") s(t, c, n, y) order by s.t, s.c");
        }
        return queryFile("plant.db",
                         "select m.name, p.name, p.type from sqlite_master m, pragma_table_info(m.name) p "
                         "where m.type = 'table' order by m.name, p.cid");
    }

    std::vector<std::string> cachedTables() {
        std::vector<std::string> names;
        for (const VarnelSpace::MTable& t : manager->metaDataCache.tableList) names.push_back(t.innerName);
        return names;
    }

    // Inner names of a table's version-2 columns, in the order the catalogue lists them.
    std::vector<std::string> addedInTwo(int tableId) {
        VarnelSpace::MMetaDataSet target;
        metaData->getMetaDataByVersion(2, "Plant", target);
        std::vector<std::string> names;
        for (const VarnelSpace::MNormalColumn& c : target.columnList) {
            if (c.T_M_EntityTableID == tableId && c.addVersion == 2) names.push_back(c.innerName);
        }
        return names;
    }

    // Three new Pump columns; the last in catalogue order has an inner name
    // SQL cannot take, so adding it fails.
    std::vector<std::string> threeColumnsTheThirdFailing() {
        addColumn(pumpId, "Speed", "speed", 1, 2);
        addColumn(pumpId, "Note", "note", 2, 2);
        std::vector<std::string> order = addedInTwo(pumpId);
        addColumn(pumpId, "Extra", "extra)", 1, 2);
        order.push_back("extra)");
        EXPECT_EQ(addedInTwo(pumpId), order);
        return order;
    }

    // Every table the plan to target creates or adopts is one the version
    // diff adds, and every column it adds one by one (or adopts) is one the
    // diff adds to a table both versions have.
    void expectPlanWithinDiff(int target) {
        std::list<VarnelSpace::IUpgradeStep> steps;
        ASSERT_EQ(plan(target, steps).code, 0);
        std::list<VarnelSpace::IVersionChange> changes;
        VarnelSpace::ResultMsg diffed = metaData->diffVersions("Plant", manager->instanceInfo.Version, target, changes);
        ASSERT_EQ(diffed.code, 0) << diffed.message;
        std::set<std::string> addedTables;
        std::set<std::pair<std::string, std::string>> addedColumns;
        for (const VarnelSpace::IVersionChange& change : changes) {
            if (change.kind == 1) addedTables.insert(change.tableInnerName);
            if (change.kind == 3 && addedTables.count(change.tableInnerName) == 0) {
                addedColumns.insert({change.tableInnerName, change.columnInnerName});
            }
        }
        for (const VarnelSpace::IUpgradeStep& step : steps) {
            if (step.kind == 1 || step.kind == 3) {
                EXPECT_EQ(addedTables.count(step.tableName), 1u) << "table " << step.tableName;
            }
            if (step.kind == 2 || step.kind == 4) {
                EXPECT_EQ(addedColumns.count({step.tableName, step.columnName}), 1u)
                    << "column " << step.tableName << "." << step.columnName;
            }
        }
    }

    static constexpr const char* kPumpRow = "insert into Pump_1(flow, label) values(7, 'kept');";

    int pumpId = 0;
    int v2 = 0;
};

}  // namespace vnl::test
