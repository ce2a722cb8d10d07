#pragma once

// A catalogue and instance files for the tool's tests, made through the
// library in the test's folder: model 泵站 with versions 1 and 2, names
// outside ASCII in model, table and column names. Narrow literals in test
// sources are GBK (what the library takes); u8 literals are what the tool shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "VarnelSpace/VarnelSpace.h"
#include "support/CatalogueBuilder.h"
#include "support/InstanceRecords.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"
#include "support/TestEngine.h"
#include "vnl/ToolRun.h"

namespace vnl::test {

class ToolFixture : public ::testing::Test {
protected:
    // Version 1: tables 泵 (inner Pump: Name text, 流量 inner Flow real,
    // Stages integer, Curve blob) and 站 (inner 站: Title text). Version 2
    // links both, adds Pump.Head (real) and the table Valve (Tag text).
    void SetUp() override {
        withCatalogue([&](VarnelSpace::MetaDataManager& meta) {
            meta.createMetaDataDBTables();
            CatalogueBuilder build(meta);
            const VarnelSpace::MEntityModel v1 = build.addModelVersion("泵站");
            pumpId = build.addTable(v1.ID, "泵", "Pump", 1, 1);
            build.addColumn(pumpId, "Name", "Name", 2);
            build.addColumn(pumpId, "流量", "Flow", 3);
            build.addColumn(pumpId, "Stages", "Stages", 1);
            build.addColumn(pumpId, "Curve", "Curve", 6);
            stationId = build.addTable(v1.ID, "站", "站", 1, 1);
            build.addColumn(stationId, "Title", "Title", 2);
        });
    }

    // Adds version 2 (locking version 1).
    void addVersion2() {
        withCatalogue([&](VarnelSpace::MetaDataManager& meta) {
            CatalogueBuilder build(meta);
            const VarnelSpace::MEntityModel v2 = build.addModelVersion("泵站");
            build.linkTable(pumpId, v2.ID);
            build.linkTable(stationId, v2.ID);
            build.addColumn(pumpId, "Head", "Head", 3, 2);
            const int valve = build.addTable(v2.ID, "Valve", "Valve", 2, 2);
            build.addColumn(valve, "Tag", "Tag", 2, 2);
        });
    }

    // Runs work on a manager of the catalogue, whose session is closed after.
    template <typename Work>
    void withCatalogue(Work&& work) {
        VarnelSpace::VNLService service;
        VarnelSpace::VNLSession* session = nullptr;
        ASSERT_EQ(service.createSession(service.catalogPath(), session).code, 0);
        std::unique_ptr<VarnelSpace::VNLSession> owned(session);
        VarnelSpace::MetaDataManager meta(session);
        quietly([&] { work(meta); });
    }

    // An instance file of the version at path, made by the library, with
    // three pump rows (one with a curve of 4 doubles) and one station row.
    void makeInstance(int version, const std::string& path) {
        VarnelSpace::VNLService service;
        VarnelSpace::VNLSession* catalogue = nullptr;
        ASSERT_EQ(service.createSession(service.catalogPath(), catalogue).code, 0);
        std::unique_ptr<VarnelSpace::VNLSession> ownedCatalogue(catalogue);
        VarnelSpace::InstanceDataManager creator(catalogue, 0);
        VarnelSpace::IEntityModel info;
        info.Name = "泵站";
        info.Version = version;
        info.location = path;
        VarnelSpace::VNLSession* made = nullptr;
        const VarnelSpace::ResultMsg created =
            quietly([&] { return creator.createEntityModelInstance_Create(info, made, 1); });
        ASSERT_EQ(created.code, 0) << created.message;
        std::unique_ptr<VarnelSpace::VNLSession> instance(made);
        VarnelSpace::InstanceDataManager data(instance.get(), 0);
        data.addITableData(makeRow("Pump", {{"Name", 2, "O'Brien"}, {"Flow", 3, "12.5"}, {"Stages", 1, "3"}}), 0);
        data.addITableData(makeRow("Pump", {{"Name", 2, "一号泵"}, {"Flow", 3, "7.25"}, {"Stages", 1, ""}}), 0);
        data.addITableData(makeRow("Pump", {{"Name", 2, "spare"}, {"Flow", 3, "1"}, {"Stages", 1, "1"}}), 0);
        // Row writes name the table as the file does (UTF-8).
        data.addITableData(makeRow(u8"站", {{"Title", 2, "北站"}}), 0);
        const VarnelSpace::ResultMsg committed = quietly([&] { return instance->commit(); });
        ASSERT_EQ(committed.code, 0) << committed.message;
        double curve[] = {1.0, 2.5, -3.0, 4.0};
        ASSERT_EQ(data.updateIBlobTableData("Pump", "Curve", curve, 4, 1).code, 0);
    }

    // name in the test's folder, in the form the tool shows paths.
    std::string path(std::string name) const {
#ifdef _WIN32
        std::replace(name.begin(), name.end(), '/', '\\');
        return testDirectory() + "\\" + name;
#else
        return testDirectory() + "/" + name;
#endif
    }

    int pumpId = 0;
    int stationId = 0;
};

// Overwrites page number page (from 1) of the SQLite file with junk: the
// damage that SQLite finds only when it reads that page.
inline void damagePage(const std::string& file, long long page) {
    const long long size = std::stoll(queryFile(file, "PRAGMA page_size")[0][0]);
    std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
    damage.seekp((page - 1) * size);
    const std::string junk(static_cast<std::size_t>(size), '\x5a');
    damage.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Whether the store at name is there: the file, or on the server its schema.
inline bool storeExists(const std::string& name) {
    if (!onTestServer()) return std::filesystem::exists(name);
    return queryFile(name, "select current_schema()") != Rows{{"NULL"}};
}

// What the store at name holds, for "changes nothing": the file's bytes, or
// on the server every table with its columns and rows.
inline Rows storeSnapshot(const std::string& name) {
    if (!onTestServer()) return {{fileBytes(name)}};
    return fileContents(name);
}

// Gives folder a configuration of its own on the server, whose store X is
// the test's store folder_X (so it is dropped with the test's stores); on
// files folder stays without one.
inline void ownStoreConfig(const std::string& folder) {
    if (!onTestServer()) return;
    std::ostringstream config;
    config << std::ifstream("VNLStore.conf").rdbuf();
    std::string text = config.str();
    const std::string key = "schema_prefix = ";
    const std::size_t end = text.find('\n', text.find(key));
    text.insert(end, folder + "_");
    std::ofstream(folder + "/VNLStore.conf") << text;
}

// The exit code and what went to standard error, for failure messages.
inline std::string described(const ToolRun& run) {
    return "exit " + std::to_string(run.exitCode) + "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

}  // namespace vnl::test
