#pragma once

// A session on ./VNLConfig.vnl with the catalogue tables created and a
// CatalogueBuilder on it, and a connection wrapper that records the query
// texts reaching the connector (and can fail them).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VarnelSpace/VarnelSpace.h"
#include "support/CatalogueBuilder.h"
#include "support/StdoutCapture.h"
#include "support/TestEngine.h"

namespace vnl::test {

// A fixture whose tests run on the server only (the twins asserting the
// server's statement texts, what only the server has): on files they skip
// before the fixture makes anything, so that the file runs send the
// statements they always sent.
template <typename Fixture>
class ServerOnly : public Fixture {
protected:
    void SetUp() override {
        if (!onTestServer()) GTEST_SKIP() << "runs on the server only (the postgres.* run)";
        Fixture::SetUp();
    }
};

// Runs around each query a statement runs: before(sql) ahead of it,
// after(sql) once it has returned; beforeBatch(sql) ahead of each batch the
// connection runs.
struct QueryHooks {
    std::function<void(const std::string&)> before;
    std::function<void(const std::string&)> after;
    std::function<void(const std::string&)> beforeBatch;
};

// Passes everything to a real statement, records each query text and fails
// the queries that contain one of the texts of failWhen with code 1 "boom".
class RecordingStatement : public VarnelSpace::StatementI {
public:
    RecordingStatement(VarnelSpace::StatementI* real, std::vector<std::string>& queries,
                       const std::vector<std::string>& failWhen, const QueryHooks& hooks)
        : inner(real), _queries(queries), _failWhen(failWhen), _hooks(hooks) {}

    void setSql(std::string sql) override {
        _queries.push_back(sql);
        _sql = sql;
        inner->setSql(sql);
    }
    VarnelSpace::ResultMsg executeQuery(VarnelSpace::ResultSetI** resultSet) override {
        for (const std::string& text : _failWhen) {
            if (_sql.find(text) != std::string::npos) return VarnelSpace::ResultMsg{1, "boom"};
        }
        if (_hooks.before) _hooks.before(_sql);
        VarnelSpace::ResultMsg result = inner->executeQuery(resultSet);
        if (_hooks.after) _hooks.after(_sql);
        return result;
    }
    void closeResultSet(VarnelSpace::ResultSetI** resultSet) override { inner->closeResultSet(resultSet); }
    int updateIBlobTableData(std::string table, std::string column, double* values, int count, int rowId) override {
        return inner->updateIBlobTableData(table, column, values, count, rowId);
    }
    VarnelSpace::ResultMsg getIBlobTableData(std::string table, std::string column, int rowId, double*& values,
                                             int& count) override {
        return inner->getIBlobTableData(table, column, rowId, values, count);
    }

    VarnelSpace::StatementI* inner;

private:
    std::vector<std::string>& _queries;
    const std::vector<std::string>& _failWhen;
    const QueryHooks& _hooks;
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
        if (real != nullptr) *statement = new RecordingStatement(real, queries, failWhen, hooks);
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
    VarnelSpace::ResultMsg executeSql(std::string sql) override {
        if (hooks.beforeBatch) hooks.beforeBatch(sql);
        return _inner->executeSql(sql);
    }

    std::vector<std::string> queries;
    std::vector<std::string> failWhen;
    QueryHooks hooks;
    bool noStatements = false;
    int statementsMade = 0;
    int statementsReleased = 0;

private:
    VarnelSpace::ConnectionI* _inner;
};

// A second connection on the store at path that holds it against the
// library's connections until it lets go: on a file straight through
// sqlite3; on the server the server's own statements, and a session of
// service's for holding against writes.
class SecondConnection {
public:
    SecondConnection(const std::string& path, VarnelSpace::VNLService& service) : _path(path), _service(service) {
        if (!onTestServer()) sqlite3_open(path.c_str(), &_db);
    }
    ~SecondConnection() {
        letGo();
        sqlite3_close(_db);
        delete _session;
    }
    SecondConnection(const SecondConnection&) = delete;
    SecondConnection& operator=(const SecondConnection&) = delete;

    // No read of another connection succeeds: on a file an exclusive
    // transaction, which reads wait for past the busy timeout; on the server
    // the schema moved away, so that reads find no table.
    void holdAgainstReads() {
        if (!onTestServer()) {
            ASSERT_EQ(sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            return;
        }
        const Rows schema = queryOnServer(_path, "select current_schema()");
        ASSERT_EQ(schema.size(), 1u);
        _schema = schema[0][0];
        execOnServer(_path, "ALTER SCHEMA " + quoted(_schema) + " RENAME TO " + quoted(_schema + "_held"));
        _movedAway = true;
    }
    // Others may read and begin writing, but no write of theirs can finish:
    // on a file a reader that no COMMIT gets past; on the server the lock
    // kHolderLock, which the writes a trigger of waitForHolder makes wait
    // cannot get past before the lock timeout. The configuration shortens
    // that to its least, 1 s; the connector takes it as a session opens, for
    // every transaction begun from then on.
    void holdAgainstWrites() {
        if (!onTestServer()) {
            ASSERT_EQ(sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_prepare_v2(_db, "select * from sqlite_master", -1, &_reader, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(_reader), SQLITE_ROW);
            return;
        }
        if (_writing) return;
        if (_session == nullptr) {
            std::ofstream("VNLStore.conf", std::ios::app) << "lock_timeout = 1\n";
            ASSERT_EQ(_service.createSession(_path, _session).code, 0);
        }
        ASSERT_EQ(_session->connection()->executeSql(lockCall("pg_advisory_lock")).code, 0);
        _writing = true;
    }
    void letGo() {
        if (_movedAway) {
            execOnServer(_path, "ALTER SCHEMA " + quoted(_schema + "_held") + " RENAME TO " + quoted(_schema));
            _movedAway = false;
        }
        if (_writing) {
            EXPECT_EQ(_session->connection()->executeSql(lockCall("pg_advisory_unlock")).code, 0);
            _writing = false;
        }
        sqlite3_finalize(_reader);
        _reader = nullptr;
        if (_db != nullptr && sqlite3_get_autocommit(_db) == 0) {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    // The lock of holdAgainstWrites on the server.
    static constexpr int kHolderLock = 7320;

private:
    static std::string quoted(const std::string& name) { return "\"" + name + "\""; }
    static std::string lockCall(const char* function) {
        return std::string("select ") + function + "(" + std::to_string(kHolderLock) + ");";
    }

    std::string _path;
    VarnelSpace::VNLService& _service;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _reader = nullptr;
    VarnelSpace::VNLSession* _session = nullptr;
    std::string _schema;
    bool _movedAway = false;
    bool _writing = false;
};

class CatalogueTest : public ::testing::Test, protected CatalogueBuilder {
protected:
    static constexpr const char* kFile = "VNLConfig.vnl";

    void SetUp() override {
        ASSERT_EQ(service.createSession(service.catalogPath(), session).code, 0);
        ASSERT_NE(session, nullptr);
        catalogue = std::make_unique<VarnelSpace::MetaDataManager>(session);
        buildInto(*catalogue);
        quietly([&] { return catalogue->createMetaDataDBTables(); });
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

    // A guard read held up: runs operation on a recording manager while the
    // first of its queries whose text holds heldQuery meets a second
    // connection holding the catalogue against reads (which lets go as soon
    // as that query returns). The operation must end with that read's
    // failure, queue nothing and leave the catalogue as it was. The caller
    // shortens the busy timeout.
    void expectFailedReadEndsIt(const std::string& heldQuery,
                                const std::function<VarnelSpace::ResultMsg(VarnelSpace::MetaDataManager&)>& operation) {
        const Rows before = fileContents(kFile);
        VarnelSpace::MetaDataManager& spyCatalogue = recordingManager();
        SecondConnection holder(kFile, service);
        bool held = false;
        recorder->hooks.before = [&](const std::string& sql) {
            if (!held && sql.find(heldQuery) != std::string::npos) {
                held = true;
                holder.holdAgainstReads();
            }
        };
        recorder->hooks.after = [&](const std::string&) { holder.letGo(); };

        VarnelSpace::ResultMsg result = quietly([&] { return operation(spyCatalogue); });
        recorder->hooks = QueryHooks{};
        EXPECT_TRUE(held) << "no query holds " << heldQuery;
        if (onTestServer()) {
            EXPECT_EQ(result.code, 1);
            EXPECT_NE(result.message.find("does not exist"), std::string::npos) << result.message;
        } else {
            EXPECT_EQ(result.code, SQLITE_BUSY);
            EXPECT_EQ(result.message, "database is locked");
        }
        EXPECT_EQ(spySession->state(), 2);
        EXPECT_EQ(quietly([&] { return spySession->commit(); }).code, 0);
        EXPECT_TRUE(fileContents(kFile) == before) << "the catalogue changed";
    }

    // A table owned by (and linked to) the model version row modelId, with
    // the catalogue's default inner name and no addVersion.
    int addTable(int modelId, const std::string& name, int version = 1) {
        return CatalogueBuilder::addTable(modelId, name, "", version, 0);
    }
    using CatalogueBuilder::addTable;

    // A text column of version 1 with the catalogue's default inner name.
    int addTextColumn(int tableId, const std::string& name, int addVersion, int delVersion = 0) {
        VarnelSpace::MNormalColumn column = columnRecord(tableId, name, "", 2, addVersion);
        column.Version = 1;
        column.delVersion = delVersion;
        return addColumn(column);
    }

    Rows rows(const std::string& sql) { return queryFile(kFile, sql); }

    // Makes every row event ("INSERT", "DELETE") on table fail with message
    // as a constraint failure, through a trigger of the engine's own form;
    // allowRows takes it away.
    void refuseRows(const std::string& event, const std::string& table, const std::string& message) {
        if (!onTestServer()) {
            execFile(kFile, "CREATE TRIGGER refuse BEFORE " + event + " ON " + table + " BEGIN SELECT RAISE(ABORT, '" +
                                message + "'); END;");
            return;
        }
        execOnServer(kFile, "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION '" +
                                message + "' USING ERRCODE = 'check_violation'; END$$; CREATE TRIGGER refuse BEFORE " +
                                event + " ON " + table + " FOR EACH ROW EXECUTE FUNCTION refuse();");
    }
    // On the server: every insert into table waits for a SecondConnection
    // holding against writes, until the lock timeout.
    void waitForHolder(const std::string& table) {
        execOnServer(kFile,
                     "CREATE FUNCTION wait_for_holder() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
                     "pg_advisory_xact_lock(" +
                         std::to_string(SecondConnection::kHolderLock) +
                         "); RETURN NEW; END$$; CREATE TRIGGER wait_for_holder BEFORE INSERT ON " + table +
                         " FOR EACH ROW EXECUTE FUNCTION wait_for_holder();");
    }
    void allowRows(const std::string& table) {
        execFile(kFile, onTestServer() ? "DROP TRIGGER refuse ON " + table + "; DROP FUNCTION refuse();"
                                       : std::string("DROP TRIGGER refuse"));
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
