#pragma once

// A catalogue with model versions, tables and columns, and instance files
// made from it, for the instance tests. Each test runs in a fresh directory,
// so the catalogue is ./VNLConfig.vnl there.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "VarnelSpace/VarnelSpace.h"
#include "support/CatalogueBuilder.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"
#include "support/TestEngine.h"

namespace vnl::test {

// Why a test of the server's own statement texts skips on files.
constexpr const char* kServerTextsOnly = "asserts the server's statement texts: runs with VNL_TEST_ENGINE=postgres";

// The columns of table in the store at path, in table order: name, declared
// type, 1 for the key (PRAGMA table_info's, or the server's schema read).
inline Rows declaredColumns(const std::string& path, const std::string& table) {
    if (onTestServer()) {
        return queryFile(path, "select c.name, c.type, c.pk from (" + serverTableColumnsQuery(table) + ") c");
    }
    return queryFile(path, "select name, type, pk from pragma_table_info('" + table + "')");
}

// The tables of the store at path in the order they were made, SQLite's own left out.
inline std::vector<std::string> tableNames(const std::string& path) {
    const std::string query = onTestServer()
                                  ? "select s.t from (" + serverSchemaQuery() + ") s(t, position) where s.position = 0"
                                  : "select name from sqlite_master where type = 'table' and name <> 'sqlite_sequence' "
                                    "order by rowid";
    std::vector<std::string> names;
    for (const auto& row : queryFile(path, query)) names.push_back(row[0]);
    return names;
}

class InstanceFixture : public ::testing::Test, protected CatalogueBuilder {
protected:
    void SetUp() override {
        ASSERT_EQ(service.createSession(service.catalogPath(), catalogue).code, 0);
        ASSERT_NE(catalogue, nullptr);
        metaData = std::make_unique<VarnelSpace::MetaDataManager>(catalogue);
        buildInto(*metaData);
        metaData->createMetaDataDBTables();
    }

    void TearDown() override {
        manager.reset();
        for (VarnelSpace::VNLSession* kept : instanceSessions) delete kept;
        metaData.reset();
        delete catalogue;
    }

    // A table owned by the model version row modelId, added in addVersion
    // (also its Version); returns its id.
    int addTable(int modelId, const std::string& name, const std::string& innerName, int addVersion) {
        return CatalogueBuilder::addTable(modelId, name, innerName, addVersion, addVersion);
    }

    // Creates an instance file of the model version; the session on it is
    // kept by the fixture and returned (null when the creation handed none out).
    VarnelSpace::VNLSession* createInstance(const std::string& name, int version, const std::string& path,
                                            VarnelSpace::ResultMsg* result = nullptr) {
        VarnelSpace::InstanceDataManager creator(catalogue, 0);
        VarnelSpace::IEntityModel info;
        info.Name = name;
        info.Version = version;
        info.location = path;
        VarnelSpace::VNLSession* made = nullptr;
        VarnelSpace::ResultMsg created = creator.createEntityModelInstance_Create(info, made, 1);
        if (result != nullptr) {
            *result = created;
        } else {
            EXPECT_EQ(created.code, 0) << created.message;
        }
        if (made != nullptr) instanceSessions.push_back(made);
        return made;
    }

    // Model 泵站 version 1 with the table 水箱 (Tank_1) and its column 水位
    // (level, real), and an instance file of it at path: names outside ASCII.
    struct ChineseInstance {
        int modelId = 0;
        int tableId = 0;
        VarnelSpace::VNLSession* session = nullptr;
    };
    ChineseInstance createChineseInstance(const std::string& path) {
        ChineseInstance made;
        made.modelId = addModelVersion("泵站").ID;
        made.tableId = addTable(made.modelId, "水箱", "Tank_1", 1);
        addColumn(made.tableId, "水位", "level", 3);
        made.session = createInstance("泵站", 1, path);
        return made;
    }

    // A session on an existing file, kept by the fixture.
    VarnelSpace::VNLSession* openSession(const std::string& path) {
        VarnelSpace::VNLSession* opened = nullptr;
        EXPECT_EQ(service.createSession(path, opened).code, 0);
        if (opened != nullptr) instanceSessions.push_back(opened);
        return opened;
    }

    // Makes session a new instance file of the model version at path and
    // manager a manager on it with cacheMode; a fatal failure when no file is made.
    void useNewInstance(const std::string& name, int version, const std::string& path, int cacheMode) {
        session = createInstance(name, version, path);
        ASSERT_NE(session, nullptr);
        manager = std::make_unique<VarnelSpace::InstanceDataManager>(session, cacheMode);
    }

    // Makes session one on the file at path and manager a manager on it with cacheMode.
    void useFile(const std::string& path, int cacheMode) {
        session = openSession(path);
        ASSERT_NE(session, nullptr);
        manager = std::make_unique<VarnelSpace::InstanceDataManager>(session, cacheMode);
    }

    // Commits with standard output captured, so the printed batch stays out of the log.
    static VarnelSpace::ResultMsg commitQuietly(VarnelSpace::VNLSession* session) {
        return quietly([&] { return session->commit(); });
    }

    VarnelSpace::VNLService service;
    VarnelSpace::VNLSession* catalogue = nullptr;
    std::unique_ptr<VarnelSpace::MetaDataManager> metaData;
    std::list<VarnelSpace::VNLSession*> instanceSessions;

    // The file a test works on (kept in instanceSessions) and a manager on it.
    VarnelSpace::VNLSession* session = nullptr;
    std::unique_ptr<VarnelSpace::InstanceDataManager> manager;
};

}  // namespace vnl::test
