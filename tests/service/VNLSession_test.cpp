#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "VarnelSpace/VarnelSpace.h"
#include "helpers/PathFixtures.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using vnl::test::onTestServer;
using vnl::test::queryFile;
using vnl::test::queryOnServer;
using vnl::test::Rows;
using vnl::test::StdoutCapture;

namespace {

class VNLSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResultMsg opened = service.createSession("data.db", session);
        ASSERT_EQ(opened.code, 0) << opened.message;
        ASSERT_NE(session, nullptr);
    }
    void TearDown() override { delete session; }

    VNLService service;
    VNLSession* session = nullptr;
};

// The tests whose texts are the server's: skipped on files.
class VNLSessionServerTest : public VNLSessionTest {
protected:
    void SetUp() override {
        if (!onTestServer()) GTEST_SKIP() << "runs on the server only (the postgres.* run)";
        VNLSessionTest::SetUp();
    }
};

// Whether the server holds the schema of ./VNLConfig.vnl (never on files).
bool catalogueSchemaExists() {
    return onTestServer() && queryOnServer("VNLConfig.vnl", "select current_schema() is not null") == Rows{{"t"}};
}

std::string readDiagnosticLog() {
    std::string all;
    if (!std::filesystem::exists("log")) return all;
    for (const auto& entry : std::filesystem::directory_iterator("log")) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

}  // namespace

TEST_F(VNLSessionTest, CommitOnNewSessionIsSilentNoOp) {
    StdoutCapture capture;
    capture.start();
    ResultMsg result = session->commit();
    EXPECT_EQ(capture.stop(), "");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(session->state(), 2);
}

TEST_F(VNLSessionTest, SessionRemembersPathAndService) {
    EXPECT_EQ(session->databasePath(), "data.db");
    EXPECT_EQ(session->service(), &service);
    EXPECT_NE(session->connection(), nullptr);
    // On the server the store is a schema, and no file is made.
    EXPECT_EQ(std::filesystem::exists("data.db"), !onTestServer());
}

TEST_F(VNLSessionTest, QueuedTextsRunJoinedInOneBatchAndArePrinted) {
    session->addSqlStr("CREATE TABLE T(a integer);");
    EXPECT_EQ(session->state(), 1);
    session->addSqlStr("insert into T(a) values(1);");
    EXPECT_EQ(session->pendingSql(), "CREATE TABLE T(a integer);insert into T(a) values(1);");

    StdoutCapture capture;
    capture.start();
    ResultMsg result = session->commit();
    EXPECT_EQ(capture.stop(), "CREATE TABLE T(a integer);insert into T(a) values(1);\n");
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(session->state(), 2);
    EXPECT_EQ(session->pendingSql(), "");
    EXPECT_EQ(queryFile("data.db", "select a from T"), (vnl::test::Rows{{"1"}}));
}

// The echo switch silences every session's batches and only them: the batch
// still runs, and switching it on again prints as before.
TEST_F(VNLSessionTest, StatementEchoSwitchSilencesBatchesButRunsThem) {
    StdoutCapture capture;
    VNLService::setStatementEcho(false);
    session->addSqlStr("CREATE TABLE T(a integer);");
    capture.start();
    ResultMsg silent = session->commit();
    const std::string printedWhileOff = capture.stop();
    VNLService::setStatementEcho(true);
    EXPECT_EQ(printedWhileOff, "");
    EXPECT_EQ(silent.code, 0) << silent.message;

    session->addSqlStr("insert into T(a) values(1);");
    capture.start();
    ResultMsg echoed = session->commit();
    EXPECT_EQ(capture.stop(), "insert into T(a) values(1);\n");
    EXPECT_EQ(echoed.code, 0) << echoed.message;
    EXPECT_EQ(queryFile("data.db", "select a from T"), (vnl::test::Rows{{"1"}}));
}

TEST_F(VNLSessionTest, ALargeBatchKeepsEveryTextInOrderAsItGrows) {
    // Past a megabyte the text moves to pages of its own and grows there.
    session->addSqlStr("CREATE TABLE T(a integer, b text);");
    std::string expected = "CREATE TABLE T(a integer, b text);";
    const std::string filler(300, 'x');
    for (int i = 0; i < 12000; ++i) {
        std::string insert = "insert into T(a, b) values(" + std::to_string(i) + ", '" + filler + "');";
        expected += insert;
        session->addSqlStr(insert);
    }
    ASSERT_GT(expected.size(), 3u << 20);
    ASSERT_TRUE(session->pendingSql() == expected);
    StdoutCapture capture;
    capture.start();
    ResultMsg result = session->commit();
    capture.stop();
    EXPECT_EQ(result.code, 0) << result.message.substr(0, 200);
    EXPECT_EQ(queryFile("data.db", "select count(*), sum(a) from T"),
              (vnl::test::Rows{{"12000", std::to_string(12000 * 11999 / 2)}}));
}

TEST_F(VNLSessionTest, InsertFollowedByRowIdQueryReportsTheNewId) {
    session->addSqlStr("CREATE TABLE T(ID INTEGER PRIMARY KEY AUTOINCREMENT, a integer);");
    ASSERT_EQ(session->commit().code, 0);
    session->addSqlStr(
        "insert into T(a) values(5);insert into T(a) values(6);"
        "select distinct last_insert_rowid() as rowid from T;");
    ResultMsg result = session->commit();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "2;");
}

// The host's own texts in the server's form.
TEST_F(VNLSessionServerTest, InsertFollowedByRowIdQueryReportsTheNewId) {
    session->addSqlStr("CREATE TABLE T(ID bigserial PRIMARY KEY, a integer);");
    ASSERT_EQ(session->commit().code, 0);
    session->addSqlStr("insert into T(a) values(5);insert into T(a) values(6) RETURNING ID;");
    ResultMsg result = session->commit();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "2;");
}

TEST_F(VNLSessionTest, FailingBatchRollsBackEverythingAndLeavesSessionIdle) {
    session->addSqlStr("CREATE TABLE T(a integer);");
    ASSERT_EQ(session->commit().code, 0);

    const std::string batch = "insert into T(a) values(1);insert into Missing(a) values(2);";
    session->addSqlStr(batch);
    ResultMsg result = session->commit();
    EXPECT_NE(result.code, 0);
    const std::string suffix = " SQL:" + batch;
    ASSERT_GE(result.message.size(), suffix.size());
    EXPECT_EQ(result.message.substr(result.message.size() - suffix.size()), suffix);
    // The engine's own words for the missing table.
    const char* cause = onTestServer() ? "relation \"missing\" does not exist" : "no such table";
    EXPECT_NE(result.message.find(cause), std::string::npos) << result.message;
    EXPECT_TRUE(queryFile("data.db", "select a from T").empty());
    EXPECT_EQ(session->state(), 2);
    EXPECT_EQ(session->pendingSql(), "");

    ResultMsg again = session->commit();
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.message, "");

    // The failure is recorded in the process log, which forwards to the diagnostic log.
    std::string log = readDiagnosticLog();
    EXPECT_NE(log.find("[ERROR Pos]: VNLSession::commit():" + batch), std::string::npos) << log;
}

// A connection whose begin fails as a busy file's does, recording what the
// session asks of it; with a message, or as a connector that gives none.
class BusyConnection final : public ConnectionI {
public:
    explicit BusyConnection(bool withMessage) : _withMessage(withMessage) {}
    int createStatement(StatementI**) override { return 1; }
    void releaseStatement(StatementI*) override {}
    int beginTransaction() override {
        calls.push_back("begin");
        return 5;  // SQLITE_BUSY
    }
    ResultMsg beginTransactionResult() override {
        if (!_withMessage) return ConnectionI::beginTransactionResult();
        calls.push_back("begin");
        return ResultMsg{5, "database is locked"};
    }
    int commitTransaction() override {
        calls.push_back("commit");
        return 0;
    }
    int rollbackTransaction() override {
        calls.push_back("rollback");
        return 0;
    }
    ResultMsg executeSql(std::string) override {
        calls.push_back("execute");
        return ResultMsg{5, "database is locked"};
    }
    std::vector<std::string> calls;

private:
    bool _withMessage;
};

TEST(VNLSessionBusyTest, CommitWhoseBeginFailsRunsNothingAndDiscardsTheBatch) {
    for (bool withMessage : {true, false}) {
        SCOPED_TRACE(withMessage);
        BusyConnection connection(withMessage);
        VNLSession session(&connection);
        session.addSqlStr("insert into T(a) values(1);");
        ResultMsg result = vnl::test::quietly([&] { return session.commit(); });
        EXPECT_EQ(result.code, 5);
        EXPECT_EQ(result.message, std::string(withMessage ? "database is locked" : "beginTransaction() 失败") +
                                      " SQL:insert into T(a) values(1);");
        // The busy timeout is met once, by the begin; nothing runs and nothing is rolled back.
        EXPECT_EQ(connection.calls, std::vector<std::string>{"begin"});
        EXPECT_EQ(session.state(), 2);
        EXPECT_EQ(session.pendingSql(), "");
    }
}

TEST_F(VNLSessionTest, ManyThousandsOfStatementsRunInOneCommit) {
    session->addSqlStr("CREATE TABLE T(a integer);");
    ASSERT_EQ(session->commit().code, 0);
    for (int i = 0; i < 20000; ++i) session->addSqlStr("insert into T(a) values(" + std::to_string(i) + ");");
    StdoutCapture capture;
    capture.start();
    ResultMsg result = session->commit();
    capture.stop();
    EXPECT_EQ(result.code, 0) << result.message.substr(0, 200);
    EXPECT_EQ(queryFile("data.db", "select count(*), sum(a) from T"), (vnl::test::Rows{{"20000", "199990000"}}));
}

TEST_F(VNLSessionTest, ManagersAreHandedOut) {
    MetaDataManager* meta = nullptr;
    EXPECT_EQ(session->createMetaDataManager(meta).code, 0);
    MetaDataManager* first = meta;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(meta->_pSession, session);
    // A second call replaces the manager (the first is destroyed).
    EXPECT_EQ(session->createMetaDataManager(meta).code, 0);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->_pSession, session);
    delete meta;

    InstanceDataManager* instance = nullptr;
    EXPECT_EQ(session->createInstanceDataManager(instance, 0).code, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->cacheMode, 0);
    InstanceDataManager* kept = instance;
    ResultMsg refused = session->createInstanceDataManager(instance, 0);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.message, "");
    EXPECT_EQ(instance, kept);
    delete instance;
}

TEST(VNLServiceTest, SessionOnPathThatCannotBeOpenedIsRefused) {
    VNLService service;
    VNLSession* untouched = reinterpret_cast<VNLSession*>(0x1);
    ResultMsg result = service.createSession("missing_folder/inner/data.db", untouched);
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(result.message, " pConnProvider1->createConnection() 失败");
    EXPECT_EQ(untouched, reinterpret_cast<VNLSession*>(0x1));
    EXPECT_NE(readDiagnosticLog().find("[ERROR Pos]: VNLService::createSession() missing_folder/inner/data.db"),
              std::string::npos);
}

// A share path whose server and share are the first names of the test
// folder's path: collapsing its separators would name a file right here.
TEST(VNLServiceTest, SessionOnASharePathNeverOpensALocalFile) {
    const std::string local = vnl::test::windowsForm(vnl::test::testDirectory());
    const std::string share = "\\\\" + local.substr(3) + "\\data.db";  // past "C:\"
    VNLService service;
    VNLSession* session = nullptr;
    ResultMsg result = service.createSession(share, session);
    EXPECT_EQ(result.code, 14) << share;
    EXPECT_EQ(session, nullptr);
    EXPECT_FALSE(std::filesystem::exists("data.db"));
    delete session;
}

TEST(VNLServiceTest, TheCatalogueIsOpenedInTheWorkingDirectoryOnlyWhenAsked) {
    VNLService service;
    ResultMsg result = service.initial();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_FALSE(std::filesystem::exists("VNLConfig.vnl"));
    EXPECT_FALSE(catalogueSchemaExists());
    // A session on the catalogue path makes the file in the working
    // directory; on the server the schema of that path, and no file.
    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession(service.catalogPath(), session).code, 0);
    delete session;
    EXPECT_EQ(std::filesystem::is_regular_file(vnl::test::testDirectory() + "/VNLConfig.vnl"), !onTestServer());
    EXPECT_EQ(catalogueSchemaExists(), onTestServer());
}

TEST(VNLServiceTest, GetLoggerBeforeAnyServiceCreatesTheLogWithItsHeader) {
    LogManager* log = VNLService::GetLogger();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->mode(), 2);
    EXPECT_EQ(VNLService::GetLogger(), log);
    EXPECT_NE(readDiagnosticLog().find("--------------------------- VarnelNEW Log "), std::string::npos);
    {
        VNLService service;  // installs a fresh log
        ASSERT_NE(VNLService::GetLogger(), nullptr);
    }
    // The service's destruction destroyed the log; a fresh one is made on demand.
    ASSERT_NE(VNLService::GetLogger(), nullptr);
    std::string all = readDiagnosticLog();
    size_t headers = 0;
    for (size_t at = all.find("VarnelNEW Log"); at != std::string::npos; at = all.find("VarnelNEW Log", at + 1))
        ++headers;
    EXPECT_EQ(headers, 3u);
}

TEST(DataManagerTest, DeletePSession) {
    dataManager empty;
    EXPECT_EQ(empty.deletePSession().code, 0);
    EXPECT_EQ(empty.getPSession(), nullptr);

    VNLService service;
    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession("held.db", session).code, 0);
    dataManager holder(session);
    EXPECT_EQ(holder.getPSession(), session);
    ResultMsg result = holder.deletePSession();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(holder.getPSession(), nullptr);
}

TEST(VNLServiceTest, WindowsFormPathsOpenTheMappedFile) {
    VNLService service;
    VNLSession* session = nullptr;
    const std::string windowsPath = vnl::test::windowsForm(vnl::test::testDirectory()) + "/sub\\mapped.db";
    std::filesystem::create_directory("sub");
    ASSERT_EQ(service.createSession(windowsPath, session).code, 0);
    EXPECT_EQ(session->databasePath(), windowsPath);
    EXPECT_TRUE(std::filesystem::exists("sub/mapped.db"));
    delete session;
}
