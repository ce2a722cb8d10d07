// The library on a PostgreSQL server against the library on SQLite in the
// same run: N rows queued with addITableData and committed once, the same
// with the row-id query after every insert, and every row of the table read
// with getITableData (table overload). "library" is the server, "library on
// SQLite" its twin, so the ratio is the server's rows/s over SQLite's. The
// server is the one VNL_TEST_SERVER names (a libpq connection string or
// URI); without it the cases are not registered.

#include <algorithm>
#include <cstdlib>
#include <list>
#include <map>

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "RawSqlite.h"
#include "VarnelSpace/PostgresVNI.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr const char* kSqliteTwin = "library on SQLite";
constexpr const char* kTwinFile = "bench_server_twin.db";
constexpr const char* kWriteSchema = "vnl_bench_writes";

std::string serverSetting() {
    const char* server = std::getenv("VNL_TEST_SERVER");
    return server != nullptr ? server : "";
}

// The server as a location the library opens as it is: a URI, made from a
// connection string's host, port, user and dbname when it is not one.
std::string serverUri() {
    const std::string setting = serverSetting();
    if (setting.rfind("postgresql://", 0) == 0) return setting.substr(0, setting.find('#'));
    std::map<std::string, std::string> keys;
    std::size_t at = 0;
    while (at < setting.size()) {
        const std::size_t end = std::min(setting.find(' ', at), setting.size());
        const std::string pair = setting.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) keys[pair.substr(0, equals)] = pair.substr(equals + 1);
        at = end + 1;
    }
    std::string uri = "postgresql://";
    if (!keys["user"].empty()) uri += keys["user"] + "@";
    uri += keys["host"].empty() ? "localhost" : keys["host"];
    if (!keys["port"].empty()) uri += ":" + keys["port"];
    return uri + "/" + keys["dbname"];
}

std::string serverLocation(const std::string& schema) { return serverUri() + "#" + schema; }

void runOnServer(const std::string& sql) {
    ConnProviderPostgres provider(serverSetting(), "public");
    ConnectionI* connection = nullptr;
    if (provider.createConnection(&connection) != 0) fail("cannot connect to " + serverSetting());
    const ResultMsg result = connection->executeSql(sql);
    provider.releaseConnection(connection);
    if (result.code != 0) fail(sql + ": " + result.message);
}

void dropSchema(const std::string& schema) { runOnServer("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE;"); }

// A fresh instance schema of the benchmark model on the server.
std::string freshServerInstance(const std::string& schema) {
    emptyInstanceFile();  // the model is in the catalogue
    dropSchema(schema);
    createInstance(kBenchModel, 1, serverLocation(schema));
    return serverLocation(schema);
}

std::size_t storedRows(VNLSession* session) {
    StatementI* statement = nullptr;
    if (session->connection()->createStatement(&statement) != 0) fail("no statement");
    statement->setSql("select count(*) from T_Rows");
    ResultSetI* rows = nullptr;
    const ResultMsg result = statement->executeQuery(&rows);
    if (result.code != 0 || !rows->next()) fail("row count: " + result.message);
    const auto count = static_cast<std::size_t>(rows->getInt(1));
    statement->closeResultSet(&rows);
    session->connection()->releaseStatement(statement);
    return count;
}

// The library's bulk write on the instance at location, as the SQLite
// benchmark of row writes does it: the record reused, one commit.
void libraryWrites(const std::string& location, std::size_t count, int withRowIdQuery, Stopwatch& watch) {
    VNLSession* session = openSession(location);
    const auto& values = rowValues(count);
    ResultMsg committed;
    {
        InstanceDataManager manager(session, 0);
        ITableData row = rowsRecord();
        watch.start();
        for (std::size_t i = 0; i < count; ++i) {
            for (int c = 0; c < kRowColumns; ++c) row.columnValues[c] = values[i].text[c];
            manager.addITableData(row, withRowIdQuery);
        }
        committed = session->commit();
        watch.stop();
    }
    if (committed.code != 0) fail("commit: " + committed.message.substr(0, 300));
    if (withRowIdQuery == 1 && committed.message != std::to_string(count) + ";") fail("row id " + committed.message);
    if (storedRows(session) != count) fail("row count of " + location);
    delete session;
}

void serverWrites(std::size_t count, int withRowIdQuery, Stopwatch& watch) {
    libraryWrites(freshServerInstance(kWriteSchema), count, withRowIdQuery, watch);
    dropSchema(kWriteSchema);
}

void sqliteWrites(std::size_t count, int withRowIdQuery, Stopwatch& watch) {
    copyFile(emptyInstanceFile(), kTwinFile);
    libraryWrites(kTwinFile, count, withRowIdQuery, watch);
    removeFile(kTwinFile);
}

// Server schemas holding rows 0..count-1, made once and dropped when the
// program ends.
class FilledSchemas {
public:
    ~FilledSchemas() {
        for (const auto& made : _schemas) dropSchema(made.second);
    }
    const std::string& location(std::size_t count) {
        auto found = _locations.find(count);
        if (found != _locations.end()) return found->second;
        const std::string schema = "vnl_bench_rows_" + std::to_string(count);
        const std::string location = freshServerInstance(schema);
        Stopwatch untimed;
        libraryWrites(location, count, 0, untimed);
        _schemas[count] = schema;
        return _locations.emplace(count, location).first->second;
    }

private:
    std::map<std::size_t, std::string> _schemas;
    std::map<std::size_t, std::string> _locations;
};

FilledSchemas& filledSchemas() {
    static FilledSchemas schemas;
    return schemas;
}

void libraryQuery(const std::string& location, std::size_t count, Stopwatch& watch) {
    VNLSession* session = openSession(location);
    std::list<ITableData> rows;
    ResultMsg result;
    {
        InstanceDataManager manager(session, 1);
        watch.start();
        result = manager.getITableData(kRowsTable, {}, rows, nullptr);
        watch.stop();
    }
    delete session;
    if (result.code != 0) fail("query: " + result.message);
    if (rows.size() != count || rows.front().columnCount != kRowColumns + 1) fail("query rows of " + location);
}

}  // namespace

void registerServerCases() {
    if (serverSetting().empty()) {
        report() << "VNL_TEST_SERVER names no server: the server cases are left out." << std::endl;
        return;
    }
    const struct {
        const char* group;
        int withRowIdQuery;
    } writes[] = {{"server bulk writes", 0}, {"server writes with row-id query", 1}};
    for (const Size& size : {kRowSizes[0], kRowSizes[1]}) {
        for (const auto& work : writes) {
            const int q = work.withRowIdQuery;
            addCase(work.group, kLibrary, size.rows, size.iterations,
                    [q](std::size_t n, Stopwatch& w, Extras&) { serverWrites(n, q, w); });
            addCase(work.group, kSqliteTwin, size.rows, size.iterations,
                    [q](std::size_t n, Stopwatch& w, Extras&) { sqliteWrites(n, q, w); });
        }
        addCase("server queries, table overload", kLibrary, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { libraryQuery(filledSchemas().location(n), n, w); });
        addCase("server queries, table overload", kSqliteTwin, size.rows, size.iterations,
                [](std::size_t n, Stopwatch& w, Extras&) { libraryQuery(filledInstanceFile(n), n, w); });
    }
}

}  // namespace vnl::bench
