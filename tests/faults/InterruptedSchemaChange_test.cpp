// An instance upgrade and a column deletion killed before each step that
// changes a file: afterwards the file is whole, its rows are kept, and it is
// usable at its old version or fully at the new one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "faults/ChildProcess.h"
#include "faults/FaultSupport.h"
#include "support/CatalogueBuilder.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"

using namespace VarnelSpace;
using namespace vnl::faults;
using vnl::test::queryFile;
using vnl::test::Rows;

namespace {

// Tables and columns of a file, sqlite_sequence left out.
Rows schemaOf(const std::string& path) {
    return queryFile(path,
                     "select m.name, p.name, p.type from sqlite_master m, pragma_table_info(m.name) p "
                     "where m.type = 'table' and m.name <> 'sqlite_sequence' order by m.name, p.cid");
}

// "Table(column,column) ..." for the data tables of a schema.
std::string describe(const Rows& schema) {
    std::string text, table;
    for (const auto& row : schema) {
        if (row[0] == "T_I_EntityModelInstanceInfo") continue;
        if (row[0] != table) {
            if (!table.empty()) text += ") ";
            table = row[0];
            text += table + "(" + row[1];
        } else {
            text += "," + row[1];
        }
    }
    return table.empty() ? text : text + ")";
}

// Plant version 1 has Pump (flow, label) with two rows; version 2 adds
// the columns speed and note to Pump and a new table Valve. The catalogue
// and the instance file made from version 1 are kept in template/.
class InterruptedSchemaChange : public ::testing::Test {
protected:
    void SetUp() override {
        writeQuietLogConfig(vnl::test::testDirectory());
        quiet.start();
        ASSERT_EQ(service.createSession(service.catalogPath(), catalogue).code, 0);
        MetaDataManager meta(catalogue);
        meta.createMetaDataDBTables();
        vnl::test::CatalogueBuilder build(meta);

        const int v1 = build.addModelVersion("Plant").ID;
        const int pump = build.addTable(v1, "Pump", "Pump_1", 1, 1);
        build.addColumn(pump, "flow", "flow", 1);
        build.addColumn(pump, "label", "label", 2);

        InstanceDataManager creator(catalogue, 0);
        IEntityModel info;
        info.Name = "Plant";
        info.Version = 1;
        info.location = "plant.db";
        VNLSession* instance = nullptr;
        ResultMsg created = creator.createEntityModelInstance_Create(info, instance, 1);
        ASSERT_EQ(created.code, 0) << utf8(created.message);
        delete instance;
        vnl::test::execFile("plant.db",
                            "insert into Pump_1(flow, label) values(1, 'one'), (2, 'two'), (3, 'three');"
                            "delete from Pump_1 where flow = 2;");

        const int v2 = build.addModelVersion("Plant").ID;
        build.linkTable(pump, v2);
        build.addColumn(pump, "speed", "speed", 1, 2);
        build.addColumn(pump, "note", "note", 2, 2);
        const int valve = build.addTable(v2, "Valve", "Valve_2", 2, 2);
        build.addColumn(valve, "size", "size", 3, 2);
        delete catalogue;
        catalogue = nullptr;
        quiet.stop();

        copyFiles(vnl::test::testDirectory(), "template");
        oldSchema = schemaOf("template/plant.db");
    }

    void TearDown() override {
        closeSessions();
        delete catalogue;
    }

    void closeSessions() {
        for (VNLSession* session : sessions) delete session;
        sessions.clear();
    }

    // A session on path, closed at the end of the test.
    VNLSession* openSession(const std::string& path) {
        VNLSession* session = nullptr;
        service.createSession(path, session);
        if (session != nullptr) sessions.push_back(session);
        return session;
    }

    // A fresh copy of the template in dir (nothing left from an earlier run).
    // The sessions opened before are closed first: Windows removes no open file.
    void freshCopy(const std::string& dir) {
        closeSessions();
        std::filesystem::remove_all(dir);
        copyFiles("template", dir);
    }

    // Runs the operation undisturbed in dir; returns the number of changing steps.
    long countSteps(const std::vector<std::string>& args, const std::string& dir) {
        freshCopy(dir);
        HelperProcess child(args, absolute(dir), {{"VNL_STEP_REPORT", absolute(dir) + "/steps"}});
        ChildExit exit = child.wait();
        EXPECT_FALSE(exit.killed);
        EXPECT_EQ(exit.code, 0);
        std::ifstream in(dir + "/steps");
        long steps = 0;
        in >> steps;
        return steps;
    }

    void runKilledAt(const std::vector<std::string>& args, const std::string& dir, long step) {
        freshCopy(dir);
        HelperProcess child(args, absolute(dir), {{"VNL_KILL_AT_STEP", std::to_string(step)}});
        ChildExit exit = child.wait();
        EXPECT_TRUE(exit.killed) << "step " << step << ": the child ended with code " << exit.code;
    }

    static std::string absolute(const std::string& dir) { return vnl::test::testDirectory() + "/" + dir; }

    // The file's version as the library reads it (-1 when it cannot), after
    // reopening it through the library, which also rolls back what a crash left.
    int reopenedVersion(const std::string& path, std::string& problems) {
        VNLSession* session = openSession(path);
        if (session == nullptr) {
            problems += "cannot reopen; ";
            return -1;
        }
        const std::string integrity = integrityCheck(session);
        if (integrity != "ok") problems += "integrity_check: " + integrity + "; ";
        IEntityModel info;
        InstanceDataManager data(session, 0);
        ResultMsg read = data.getEntityModelInstanceInfo(info);
        if (read.code != 0) problems += "info row: " + utf8(read.message) + "; ";
        return read.code == 0 ? info.Version : -1;
    }

    vnl::test::StdoutCapture quiet;  // the catalogue's commits print their batches
    VNLService service;
    VNLSession* catalogue = nullptr;
    std::vector<VNLSession*> sessions;
    Rows oldSchema;
};

// Every table and column of inner (with its type) is also in outer.
bool containedIn(const Rows& inner, const Rows& outer) {
    const std::set<std::vector<std::string>> all(outer.begin(), outer.end());
    for (const auto& row : inner) {
        if (all.count(row) == 0) return false;
    }
    return true;
}

// Each schema step of an upgrade commits by itself, so a kill between two
// steps leaves the file at its old version with some of the new tables and
// columns already there. What must hold at every kill point: the file is
// whole, its rows are kept, its information row still names a version, the
// new version is recorded only with its whole schema, and at the old
// version every old table and column is still there (the extra ones all
// belong to the new version). Run again, the upgrade takes over what the
// killed one made and leaves the file as an upgrade that was not stopped.
TEST_F(InterruptedSchemaChange, UpgradeKilledAtEveryStepKeepsTheOldVersionAndFinishesWhenRunAgain) {
    const std::vector<std::string> args{"upgrade", "plant.db", "2"};
    const long steps = countSteps(args, "count");
    ASSERT_GT(steps, 0);
    const Rows newSchema = schemaOf("count/plant.db");
    ASSERT_NE(newSchema, oldSchema);
    ASSERT_TRUE(containedIn(oldSchema, newSchema));
    const Rows rows = queryFile("template/plant.db", "select ID, flow, label from Pump_1 order by ID");
    const Rows upgraded = vnl::test::fileContents("count/plant.db");

    std::string problems;
    std::string partial;
    int atOld = 0;
    for (long step = 1; step <= steps; ++step) {
        runKilledAt(args, "run", step);
        std::string found;
        const int version = reopenedVersion("run/plant.db", found);
        const Rows schema = schemaOf("run/plant.db");
        if (queryFile("run/plant.db", "select ID, flow, label from Pump_1 order by ID") != rows) {
            found += "Pump rows changed; ";
        }
        if (version == 2 && schema != newSchema) found += "version 2 with " + describe(schema) + "; ";
        if (version == 1 && !(containedIn(oldSchema, schema) && containedIn(schema, newSchema))) {
            found += "version 1 with " + describe(schema) + "; ";
        }
        if (version != 1 && version != 2) found += "version " + std::to_string(version) + "; ";
        HelperProcess again(args, absolute("run"));
        const ChildExit rerun = again.wait();
        if (rerun.killed || rerun.code != 0)
            found += "the upgrade run again ended with " + std::to_string(rerun.code) + "; ";
        if (vnl::test::fileContents("run/plant.db") != upgraded) {
            found += "run again, the upgrade left " + describe(schemaOf("run/plant.db")) + "; ";
        }
        if (!found.empty()) problems += "\nkilled before step " + std::to_string(step) + ": " + found;
        if (version == 1 && schema == oldSchema) ++atOld;
        if (version == 1 && schema != oldSchema) partial += " " + std::to_string(step);
    }
    RecordProperty("at_old_schema", atOld);
    RecordProperty("old_version_with_new_parts_left", partial);
    EXPECT_GT(atOld, 0);
    EXPECT_TRUE(problems.empty()) << problems;
}

TEST_F(InterruptedSchemaChange, ColumnDeletionKilledAtEveryStepLeavesOldOrNewTable) {
    const std::vector<std::string> args{"drop-column", "plant.db", "Pump_1", "label"};
    const long steps = countSteps(args, "count");
    ASSERT_GT(steps, 0);
    const Rows newSchema = schemaOf("count/plant.db");
    ASSERT_NE(newSchema, oldSchema);
    const std::string oldRows = "select ID, flow, label from Pump_1 order by ID";
    const std::string keptRows = "select ID, flow from Pump_1 order by ID";
    const std::string numbering = "select seq from sqlite_sequence where name = 'Pump_1'";
    const Rows rowsBefore = queryFile("template/plant.db", oldRows);
    const Rows rowsAfter = queryFile("count/plant.db", keptRows);
    const Rows sequence = queryFile("template/plant.db", numbering);
    ASSERT_EQ(queryFile("count/plant.db", numbering), sequence);

    std::string neither;
    int atOld = 0, atNew = 0;
    for (long step = 1; step <= steps; ++step) {
        runKilledAt(args, "run", step);
        std::string problems;
        reopenedVersion("run/plant.db", problems);
        const Rows schema = schemaOf("run/plant.db");
        if (schema == oldSchema && queryFile("run/plant.db", oldRows) == rowsBefore) {
            ++atOld;
        } else if (schema == newSchema && queryFile("run/plant.db", keptRows) == rowsAfter) {
            ++atNew;
        } else {
            problems += "tables " + describe(schema) + " or rows changed; ";
        }
        if (queryFile("run/plant.db", numbering) != sequence) problems += "row numbering changed; ";
        if (!problems.empty()) neither += "\nkilled before step " + std::to_string(step) + ": " + problems;
    }
    RecordProperty("at_old_table", atOld);
    RecordProperty("at_new_table", atNew);
    EXPECT_GT(atOld, 0);
    EXPECT_TRUE(neither.empty()) << "tables neither before nor after the deletion:" << neither;
}

}  // namespace
