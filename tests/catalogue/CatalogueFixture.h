#pragma once

// A session on ./VNLConfig.vnl with the catalogue tables created, helpers that
// build model versions, tables and columns, and a connection wrapper that
// records the query texts reaching the connector (and can fail them).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VarnelSpace/VarnelSpace.h"
#include "support/SqliteProbe.h"
#include "support/TempDirTest.h"

namespace vnl::test {

// Passes everything to a real statement, records each query text and fails
// the queries that contain one of the texts of failWhen with code 1 "boom".
class RecordingStatement : public VarnelSpace::StatementI {
public:
    RecordingStatement(VarnelSpace::StatementI* inner, std::vector<std::string>& queries,
                       const std::vector<std::string>& failWhen)
        : inner(inner), _queries(queries), _failWhen(failWhen) {}

    void setSql(std::string sql) override {
        _queries.push_back(sql);
        _sql = sql;
        inner->setSql(sql);
    }
    VarnelSpace::ResultMsg executeQuery(VarnelSpace::ResultSetI** resultSet) override {
        for (const std::string& text : _failWhen) {
            if (_sql.find(text) != std::string::npos) return VarnelSpace::ResultMsg{1, "boom"};
        }
        return inner->executeQuery(resultSet);
    }
    void closeResultSet(VarnelSpace::ResultSetI** resultSet) override {
        inner->closeResultSet(resultSet);
    }
    int updateIBlobTableData(std::string table, std::string column, double* values, int count,
                             int rowId) override {
        return inner->updateIBlobTableData(table, column, values, count, rowId);
    }
    VarnelSpace::ResultMsg getIBlobTableData(std::string table, std::string column, int rowId,
                                             double*& values, int& count) override {
        return inner->getIBlobTableData(table, column, rowId, values, count);
    }

    VarnelSpace::StatementI* inner;

private:
    std::vector<std::string>& _queries;
    const std::vector<std::string>& _failWhen;
    std::string _sql;
};

// A connection in front of a real one; the real connection stays its owner's.
class RecordingConnection : public VarnelSpace::ConnectionI {
public:
    explicit RecordingConnection(VarnelSpace::ConnectionI* inner) : _inner(inner) {}

    int createStatement(VarnelSpace::StatementI** statement) override {
        if (noStatements) return 1;
        VarnelSpace::StatementI* real = nullptr;
        int code = _inner->createStatement(&real);
        if (real != nullptr) *statement = new RecordingStatement(real, queries, failWhen);
        ++statementsMade;
        return code;
    }
    void releaseStatement(VarnelSpace::StatementI* statement) override {
        auto* recording = static_cast<RecordingStatement*>(statement);
        if (recording == nullptr) return;
        _inner->releaseStatement(recording->inner);
        delete recording;
        ++statementsReleased;
    }
    int beginTransaction() override { return _inner->beginTransaction(); }
    int commitTransaction() override { return _inner->commitTransaction(); }
    int rollbackTransaction() override { return _inner->rollbackTransaction(); }
    VarnelSpace::ResultMsg executeSql(std::string sql) override { return _inner->executeSql(sql); }

    std::vector<std::string> queries;
    std::vector<std::string> failWhen;
    bool noStatements = false;
    int statementsMade = 0;
    int statementsReleased = 0;

private:
    VarnelSpace::ConnectionI* _inner;
};

class CatalogueTest : public ::testing::Test {
protected:
    static constexpr const char* kFile = "VNLConfig.vnl";

    void SetUp() override {
        ASSERT_EQ(service.createSession(service.catalogPath(), session).code, 0);
        ASSERT_NE(session, nullptr);
        catalogue = std::make_unique<VarnelSpace::MetaDataManager>(session);
        StdoutCapture quiet;
        quiet.start();
        catalogue->createMetaDataDBTables();
        quiet.stop();
    }

    void TearDown() override {
        spy.reset();
        spySession.reset();
        recorder.reset();
        catalogue.reset();
        delete session;
    }

    // A manager whose queries go through a RecordingConnection on the same file.
    VarnelSpace::MetaDataManager& recordingManager() {
        recorder = std::make_unique<RecordingConnection>(session->connection());
        spySession = std::make_unique<VarnelSpace::VNLSession>(recorder.get());
        spy = std::make_unique<VarnelSpace::MetaDataManager>(spySession.get());
        return *spy;
    }

    // Adds the next version of name, locking the highest version first when
    // asked to; returns the stored record.
    VarnelSpace::MEntityModel addModel(const std::string& name, bool lockHighestFirst = true) {
        int maxVersion = 0;
        catalogue->getCurrMaxVersionNoFromDB(maxVersion, name);
        if (maxVersion > 0 && lockHighestFirst) {
            VarnelSpace::MEntityModel highest;
            catalogue->getEntityModelByVersion(maxVersion, name, highest);
            EXPECT_EQ(catalogue->lockEntityModelVersion(highest.ID).code, 0);
        }
        VarnelSpace::MEntityModel model;
        model.Name = name;
        VarnelSpace::ResultMsg added = catalogue->addEntityModel(model);
        EXPECT_EQ(added.code, 0) << added.message;
        return model;
    }

    // Adds a table owned by (and linked to) the model version row modelId.
    int addTable(int modelId, const std::string& name, int version = 1) {
        VarnelSpace::MTable table;
        table.Name = name;
        table.Version = version;
        table.T_M_EntityModelID = modelId;
        VarnelSpace::ResultMsg added = catalogue->addMTable(table);
        EXPECT_EQ(added.code, 0) << added.message;
        return VarnelSpace::StringHelper::string2int(added.message);
    }

    // Links an existing table into the model version row modelId.
    void linkTable(int tableId, int modelId) {
        VarnelSpace::MTable table;
        catalogue->getMTableById(tableId, table);
        ASSERT_EQ(table.ID, tableId);
        table.T_M_EntityModelID = modelId;
        ASSERT_EQ(catalogue->addMTable(table).code, 0);
    }

    int addColumn(int tableId, const std::string& name, int addVersion, int delVersion = 0) {
        VarnelSpace::MNormalColumn column;
        column.Name = name;
        column.Version = 1;
        column.DataType = 2;
        column.T_M_EntityTableID = tableId;
        column.addVersion = addVersion;
        column.delVersion = delVersion;
        VarnelSpace::ResultMsg added = catalogue->addMNormalColumn(column);
        EXPECT_EQ(added.code, 0) << added.message;
        return VarnelSpace::StringHelper::string2int(added.message);
    }

    Rows rows(const std::string& sql) { return queryFile(kFile, sql); }

    // What operation prints: every commit prints its batch and a line end.
    template <typename Operation>
    std::string printedBy(Operation operation) {
        StdoutCapture capture;
        capture.start();
        operation();
        return capture.stop();
    }

    VarnelSpace::VNLService service;
    VarnelSpace::VNLSession* session = nullptr;
    std::unique_ptr<VarnelSpace::MetaDataManager> catalogue;

    std::unique_ptr<RecordingConnection> recorder;
    std::unique_ptr<VarnelSpace::VNLSession> spySession;
    std::unique_ptr<VarnelSpace::MetaDataManager> spy;
};

// The ids of a list of records, for compact comparisons.
template <typename Record>
std::vector<int> idsOf(const std::list<Record>& records) {
    std::vector<int> ids;
    for (const Record& record : records) ids.push_back(record.ID);
    return ids;
}

}  // namespace vnl::test
