#pragma once

// A catalogue with model versions, tables and columns, and instance files
// made from it, for the instance tests. Each test runs in a fresh directory,
// so the catalogue is ./VNLConfig.vnl there.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "VarnelSpace/VarnelSpace.h"
#include "support/SqliteProbe.h"
#include "support/TempDirTest.h"

namespace vnl::test {

class InstanceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(service.createSession(service.catalogPath(), catalogue).code, 0);
        ASSERT_NE(catalogue, nullptr);
        metaData = std::make_unique<VarnelSpace::MetaDataManager>(catalogue);
        metaData->createMetaDataDBTables();
    }

    void TearDown() override {
        for (VarnelSpace::VNLSession* session : instanceSessions) delete session;
        metaData.reset();
        delete catalogue;
    }

    // Adds the next version of model name; an earlier version is locked
    // first, as the catalogue requires. Returns the version row's id.
    int addModelVersion(const std::string& name) {
        int maxVersion = 0;
        metaData->getCurrMaxVersionNoFromDB(maxVersion, name);
        if (maxVersion > 0) {
            VarnelSpace::MEntityModel highest;
            metaData->getEntityModelByVersion(maxVersion, name, highest);
            EXPECT_EQ(metaData->lockEntityModelVersion(highest.ID).code, 0);
        }
        VarnelSpace::MEntityModel model;
        model.Name = name;
        VarnelSpace::ResultMsg added = metaData->addEntityModel(model);
        EXPECT_EQ(added.code, 0) << added.message;
        EXPECT_EQ(model.Version, maxVersion + 1);
        return model.ID;
    }

    // Adds a table owned by the model version row modelId; returns its id.
    int addTable(int modelId, const std::string& name, const std::string& innerName,
                 int addVersion) {
        VarnelSpace::MTable table;
        table.Name = name;
        table.innerName = innerName;
        table.Version = addVersion;
        table.addVersion = addVersion;
        table.T_M_EntityModelID = modelId;
        VarnelSpace::ResultMsg added = metaData->addMTable(table);
        EXPECT_EQ(added.code, 0) << added.message;
        return VarnelSpace::StringHelper::string2int(added.message);
    }

    // Links an existing table into another model version row.
    void linkTable(int modelId, int tableId) {
        VarnelSpace::MTable table;
        metaData->getMTableById(tableId, table);
        ASSERT_EQ(table.ID, tableId);
        table.T_M_EntityModelID = modelId;
        VarnelSpace::ResultMsg linked = metaData->addMTable(table);
        ASSERT_EQ(linked.code, 0) << linked.message;
    }

    VarnelSpace::MNormalColumn columnRecord(int tableId, const std::string& name,
                                            const std::string& innerName, int dataType,
                                            int addVersion) {
        VarnelSpace::MNormalColumn column;
        column.Name = name;
        column.innerName = innerName;
        column.Version = addVersion;
        column.addVersion = addVersion;
        column.DataType = dataType;
        column.T_M_EntityTableID = tableId;
        return column;
    }

    // Adds a column to a catalogue table; returns its id.
    int addColumn(int tableId, const std::string& name, const std::string& innerName,
                  int dataType, int addVersion = 1) {
        VarnelSpace::ResultMsg added =
            metaData->addMNormalColumn(columnRecord(tableId, name, innerName, dataType, addVersion));
        EXPECT_EQ(added.code, 0) << added.message;
        return VarnelSpace::StringHelper::string2int(added.message);
    }

    // Creates an instance file of the model version; the session on it is
    // kept by the fixture and returned (null when the creation handed none out).
    VarnelSpace::VNLSession* createInstance(const std::string& name, int version,
                                            const std::string& path,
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

    // A session on an existing file, kept by the fixture.
    VarnelSpace::VNLSession* openSession(const std::string& path) {
        VarnelSpace::VNLSession* session = nullptr;
        EXPECT_EQ(service.createSession(path, session).code, 0);
        if (session != nullptr) instanceSessions.push_back(session);
        return session;
    }

    // Commits with standard output captured, so the printed batch stays out of the log.
    static VarnelSpace::ResultMsg commitQuietly(VarnelSpace::VNLSession* session) {
        StdoutCapture capture;
        capture.start();
        VarnelSpace::ResultMsg result = session->commit();
        capture.stop();
        return result;
    }

    VarnelSpace::VNLService service;
    VarnelSpace::VNLSession* catalogue = nullptr;
    std::unique_ptr<VarnelSpace::MetaDataManager> metaData;
    std::list<VarnelSpace::VNLSession*> instanceSessions;
};

}  // namespace vnl::test
