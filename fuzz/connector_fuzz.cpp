// Arbitrary SQL text through the connector, on a fresh scratch file per
// input: a batch through executeSql, inside and outside a transaction, and
// a query through a statement read to its end. Nothing may crash or leak.

#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "VarnelSpace/SqliteVNI.h"

using namespace VarnelSpace;
using vnl::fuzz::fail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vnl::fuzz::setUpProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vnl::fuzz::startInput();
    vnl::fuzz::Input input(data, size);
    const uint8_t mode = input.byte();
    const std::string batch = input.text(255);
    const std::string queryText = input.rest();

    std::remove("scratch.db");
    std::remove("scratch.db-journal");
    ConnProviderSqlite provider("scratch.db");
    ConnectionI* connection = nullptr;
    if (provider.createConnection(&connection) != 0 || connection == nullptr) fail("cannot open scratch.db");
    connection->executeSql(
        "create table t(a integer, b varchar(20), c real); "
        "insert into t values(1, 'x', 1.5), (2, NULL, -0.5);");

    if (mode & 1) connection->beginTransaction();
    ResultMsg ran = connection->executeSql(batch);
    if (mode & 1) {
        if (mode & 2) {
            connection->commitTransaction();
        } else {
            connection->rollbackTransaction();
        }
    }
    (void)ran;

    StatementI* statement = nullptr;
    if (connection->createStatement(&statement) == 0 && statement != nullptr) {
        for (int round = 0; round < 2; ++round) {
            statement->setSql(round == 0 ? queryText : batch);
            ResultSetI* rows = nullptr;
            ResultMsg queried = statement->executeQuery(&rows);
            if (queried.code != 0 && rows != nullptr) fail("a failed query handed out a result set");
            for (int row = 0; rows != nullptr && row < 100 && rows->next(); ++row) {
                for (int column = 0; column <= 3; ++column) {
                    rows->getInt(column);
                    rows->getDouble(column);
                    rows->getString(column);
                }
            }
            statement->closeResultSet(&rows);
            if (rows != nullptr) fail("closeResultSet left the pointer set");
        }
        if (mode & 4) {
            double* values = nullptr;
            int count = 0;
            statement->getIBlobTableData("t", "b", 1 + (mode >> 4), values, count);
            delete[] values;
        }
    }
    connection->releaseStatement(statement);
    provider.releaseConnection(connection);
    if (connection != nullptr) fail("releaseConnection left the pointer set");
    return 0;
}
