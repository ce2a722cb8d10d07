// A host's batch cut off on the server while it waits on a lock another
// session holds, in one of its statements or in its COMMIT: its backend
// terminated (pg_terminate_backend) or the server stopped hard (pg_ctl
// stop -m immediate) and started again. The host is told, with code 10
// "outcome unknown" only when the COMMIT went unanswered; none of the
// batch is stored; and a new session works. The test sees the batch
// waiting before it cuts, so no timing is involved.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <future>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PrivateCluster.h"
#include "ServerFixture.h"
#include "faults/FaultSupport.h"
#include "support/TestDirectory.h"

using namespace VarnelSpace;
using namespace vnl::faults;
using vnl::test::Rows;

namespace {

// The advisory lock of the commit gate: a key of its own and the schema's hash.
constexpr const char* kGateLock = "7001, hashtext(current_schema())";

// Makes every insert into Rows wait at COMMIT for the gate's lock.
std::string commitGate() {
    return std::string(
               "CREATE FUNCTION rows_commit_gate() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
               "PERFORM pg_advisory_xact_lock(") +
           kGateLock +
           "); RETURN NULL; END $f$; "
           "CREATE CONSTRAINT TRIGGER commit_gate AFTER INSERT ON Rows DEFERRABLE INITIALLY DEFERRED "
           "FOR EACH ROW EXECUTE FUNCTION rows_commit_gate();";
}

// A plain libpq session beside the library's, to hold locks and watch the server.
class Client {
public:
    explicit Client(const std::string& server) : _conn(PQconnectdb(server.c_str())) {
        EXPECT_EQ(PQstatus(_conn), CONNECTION_OK) << PQerrorMessage(_conn);
        PQclear(PQexec(_conn, "SET client_min_messages TO warning"));
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Ends the session, and with it every lock it holds.
    void close() {
        PQfinish(_conn);
        _conn = nullptr;
    }

    // The rows of sql, each value as text; a test failure on error.
    Rows query(const std::string& sql) {
        Rows rows;
        PGresult* result = PQexec(_conn, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
        }
        for (int r = 0; status == PGRES_TUPLES_OK && r < PQntuples(result); ++r) {
            std::vector<std::string>& row = rows.emplace_back();
            for (int c = 0; c < PQnfields(result); ++c) row.emplace_back(PQgetvalue(result, r, c));
        }
        PQclear(result);
        return rows;
    }

private:
    PGconn* _conn;
};

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

enum class Cut { TerminateBackend, StopServerHard };
// Where the batch waits: for the instance's writer lock as it begins, in
// one of its statements, or in its COMMIT.
enum class Stage { InBegin, InStatement, InCommit };

struct Case {
    const char* name;
    Cut cut;
    Stage stage;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CutBatchTest : public ::testing::TestWithParam<Case> {
protected:
    // Skipped, as the other server tests, where no test server is named;
    // the hard stops then run on a cluster of their own.
    void SetUp() override {
        server = vnl::test::testServer();
        if (server.empty()) GTEST_SKIP() << "VNL_TEST_SERVER names no server";
        if (GetParam().cut == Cut::StopServerHard) {
            cluster = std::make_unique<vnl::test::PrivateCluster>();
            server = cluster->conninfo();
            ASSERT_FALSE(server.empty()) << "the private cluster did not start";
        }
        std::random_device random;
        prefix = "cut" + std::to_string(random()) + "_";
        // A lock timeout far beyond the test: only the cut ends the wait.
        std::ofstream("VNLStore.conf") << "server = " << server << "\nschema_prefix = " << prefix
                                       << "\nlock_timeout = 600\n";
        writeQuietLogConfig(vnl::test::testDirectory());
        VNLService::setStatementEcho(false);
    }

    void TearDown() override {
        VNLService::setStatementEcho(true);
        // The shared server keeps what a test made; a private cluster goes with its folder.
        if (cluster || server.empty()) return;
        Client(server).query("DROP SCHEMA IF EXISTS " + quoted(prefix + "team.db") + " CASCADE");
    }

    std::unique_ptr<VNLSession> open(VNLService& service) {
        VNLSession* opened = nullptr;
        ResultMsg result = service.createSession("team.db", opened);
        EXPECT_EQ(result.code, 0) << utf8(result.message);
        return std::unique_ptr<VNLSession>(opened);
    }

    // Waits until backend pid waits for a lock; the statement it waits in,
    // empty when it never waited (a failure).
    std::string lockWaitOf(Client& watcher, const std::string& pid) {
        // Only a guard against a hang: the wait itself begins at once.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            const Rows state = watcher.query("select wait_event_type, query from pg_stat_activity where pid = " + pid);
            if (!state.empty() && state[0][0] == "Lock") return state[0][1];
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the batch never waited for the lock";
        return {};
    }

    std::unique_ptr<vnl::test::PrivateCluster> cluster;
    std::string server;
    std::string prefix;
};

TEST_P(CutBatchTest, TheHostIsToldNothingIsStoredAndANewSessionWorks) {
    const Case& c = GetParam();
    VNLService service;
    std::unique_ptr<VNLSession> session = open(service);
    ASSERT_TRUE(session);
    ASSERT_EQ(createTable(session.get(), "Rows", {{"Seq", 1}, {"Label", 2}}).code, 0);
    queueRows(session.get(), -1, 1);
    ASSERT_EQ(session->commit().code, 0);
    const QueryResult backend = libraryQuery(session.get(), "select pg_backend_pid()", 1);
    ASSERT_EQ(backend.rows.size(), 1u) << utf8(backend.result.message);
    const std::string pid = backend.rows[0][0];

    // The holder blocks the batch: another writer of the instance as it
    // begins, a row lock at its update of row -1, or a lock at COMMIT.
    Client holder(server);
    Client watcher(server);
    holder.query("SET search_path TO " + quoted(prefix + "team.db"));
    VNLService otherService;
    std::unique_ptr<VNLSession> otherWriter;
    if (c.stage == Stage::InBegin) {
        otherWriter = open(otherService);
        ASSERT_TRUE(otherWriter);
        ASSERT_EQ(otherWriter->connection()->beginTransaction(), 0);
    } else if (c.stage == Stage::InCommit) {
        holder.query(commitGate());
        holder.query(std::string("select pg_advisory_lock(") + kGateLock + ")");
    } else {
        holder.query("BEGIN");
        holder.query("select Seq from Rows where Seq = -1 for update");
    }

    queueRows(session.get(), 0, 3);
    session->addSqlStr("update Rows set Label = 'changed' where Seq = -1;");
    queueRows(session.get(), 3, 3);
    std::future<ResultMsg> committing = std::async(std::launch::async, [&] { return session->commit(); });
    const std::string waitingIn = lockWaitOf(watcher, pid);
    if (waitingIn.empty()) {
        holder.close();
        otherWriter.reset();
        committing.get();
        return;
    }
    const char* expectedStart = c.stage == Stage::InBegin ? "BEGIN;" : c.stage == Stage::InCommit ? "COMMIT" : "insert";
    EXPECT_EQ(waitingIn.rfind(expectedStart, 0), 0u) << waitingIn;

    const bool cut = c.cut == Cut::TerminateBackend
                         ? watcher.query("select pg_terminate_backend(" + pid + ")") == Rows{{"t"}}
                         : cluster->stopHard();
    // The holders let go only once the batch ended, unless the cut failed:
    // then letting go ends the wait.
    if (!cut) {
        holder.close();
        otherWriter.reset();
    }
    const ResultMsg told = committing.get();
    holder.close();
    otherWriter.reset();
    ASSERT_TRUE(cut);
    if (c.cut == Cut::StopServerHard) {
        ASSERT_TRUE(cluster->restart());
    }

    const std::string message = utf8(told.message);
    if (c.stage == Stage::InCommit) {
        EXPECT_EQ(told.code, 10) << message;
        EXPECT_NE(message.find("outcome unknown"), std::string::npos) << message;
    } else {
        EXPECT_EQ(told.code, 1) << message;
        EXPECT_EQ(message.find("outcome unknown"), std::string::npos) << message;
    }

    // The cut came before the batch's commit record: none of it is stored,
    // row -1 as it was; a new session of the same service commits and reads back.
    std::unique_ptr<VNLSession> fresh = open(service);
    ASSERT_TRUE(fresh);
    std::vector<std::string> labels;
    ASSERT_EQ(readRows(fresh.get(), "Rows", labels).code, 0);
    EXPECT_EQ(labels, std::vector<std::string>{"label -1"});
    queueRows(fresh.get(), 0, 2);
    EXPECT_EQ(fresh->commit().code, 0);
    labels.clear();
    ASSERT_EQ(readRows(fresh.get(), "Rows", labels).code, 0);
    EXPECT_EQ(labels, (std::vector<std::string>{"label -1", "label 0", "label 1"}));

    // The cut session's connection is gone: its next batch fails, and is told so.
    queueRows(session.get(), 9, 1);
    EXPECT_NE(session->commit().code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ServerFaults, CutBatchTest,
    ::testing::Values(Case{"BackendTerminatedInBegin", Cut::TerminateBackend, Stage::InBegin},
                      Case{"BackendTerminatedInAStatement", Cut::TerminateBackend, Stage::InStatement},
                      Case{"BackendTerminatedInCommit", Cut::TerminateBackend, Stage::InCommit},
                      Case{"ServerStoppedHardInBegin", Cut::StopServerHard, Stage::InBegin},
                      Case{"ServerStoppedHardInAStatement", Cut::StopServerHard, Stage::InStatement},
                      Case{"ServerStoppedHardInCommit", Cut::StopServerHard, Stage::InCommit}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
