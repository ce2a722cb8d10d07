// A small host: opens a session on a database file in the working folder,
// queues a table and a few rows, commits them in one transaction and reads
// them back through the connection's statement and result set.

#include <VarnelSpace/VarnelSpace.h>

#include <cstdio>
#include <string>

using namespace VarnelSpace;

namespace {

void report(const char* step, const ResultMsg& result) {
    std::printf("%-28s code %d  %s\n", step, result.code, result.message.c_str());
}

}  // namespace

int main() {
    VNLService service;
    VNLSession* session = nullptr;
    ResultMsg result = service.createSession("example.db", session);
    report("createSession(example.db)", result);
    if (session == nullptr) return 1;

    session->addSqlStr("CREATE TABLE Pump(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(64), Flow real);");
    session->addSqlStr("insert into Pump(Name, Flow) values('P-101', 12.5);");
    session->addSqlStr("insert into Pump(Name, Flow) values('P-102', 7.25);");
    session->addSqlStr("insert into Pump(Name, Flow) values('O''Brien', 3);");
    std::printf("\n-- commit prints the batch it runs:\n");
    result = session->commit();
    report("commit", result);

    StatementI* statement = nullptr;
    session->connection()->createStatement(&statement);
    if (statement != nullptr) {
        statement->setSql("SELECT ID, Name, Flow from Pump order by ID");
        ResultSetI* rows = nullptr;
        result = statement->executeQuery(&rows);
        report("executeQuery", result);
        std::printf("\n  %-4s %-10s %s\n", "ID", "Name", "Flow");
        while (rows != nullptr && rows->next()) {
            std::printf("  %-4d %-10s %g\n", rows->getInt(1), rows->getString(2).c_str(),
                        rows->getDouble(3));
        }
        statement->closeResultSet(&rows);
    }
    session->connection()->releaseStatement(statement);
    delete session;
    return result.code == 0 ? 0 : 1;
}
