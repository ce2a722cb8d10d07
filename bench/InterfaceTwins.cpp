// The C++ interface's side of the interface benchmarks (InterfaceTwins.h).

#include "InterfaceTwins.h"

#include <list>

#include "BenchData.h"
#include "BenchEnv.h"
#include "RawSqlite.h"

using namespace VarnelSpace;

namespace vnl::bench {

void expectStoredRows(const std::string& file, std::size_t count) {
    RawDatabase db(file);
    RawStatement counted(db, "select count(*) from T_Rows");
    counted.step();
    if (static_cast<std::size_t>(sqlite3_column_int64(counted.get(), 0)) != count) fail("row count of " + file);
}

void cxxInterfaceWrites(const std::string& file, std::size_t count, Stopwatch& watch) {
    copyFile(emptyInstanceFile(), file);
    VNLSession* session = openSession(file);
    const auto& values = rowValues(count);
    ResultMsg committed;
    {
        InstanceDataManager manager(session, 1);
        ITableData row = rowsRecord();
        VNLService::setStatementEcho(false);
        watch.start();
        for (std::size_t i = 0; i < count; ++i) {
            for (int c = 0; c < kRowColumns; ++c) row.columnValues[c] = values[i].text[c];
            manager.addITableData(row, 0);
        }
        committed = session->commit();
        watch.stop();
        VNLService::setStatementEcho(true);
    }
    delete session;
    if (committed.code != 0) fail("commit: " + committed.message.substr(0, 200));
    expectStoredRows(file, count);
    removeFile(file);
}

void cxxInterfaceQuery(std::size_t count, Stopwatch& watch) {
    VNLSession* session = openSession(filledInstanceFile(count));
    std::list<ITableData> rows;
    ResultMsg result;
    {
        InstanceDataManager manager(session, 1);
        VNLService::setStatementEcho(false);
        watch.start();
        result = manager.getITableData(kRowsTable, {}, rows, nullptr);
        watch.stop();
        VNLService::setStatementEcho(true);
    }
    delete session;
    if (result.code != 0) fail("query: " + result.message);
    if (rows.size() != count || rows.front().columnCount != kRowColumns + 1) fail("C++ query rows");
}

}  // namespace vnl::bench
