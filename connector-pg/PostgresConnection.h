#pragma once

#include <string>

#include "PgHandles.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::postgres {

// One server session working in one schema. A transaction takes the
// schema's single-writer lock when it begins; a batch run by executeSql is
// all or nothing and costs one round trip to the server.
class PostgresConnection final : public ConnectionI {
public:
    PostgresConnection(ConnectionHandle conn, std::string schema);

    // Makes the schema and the key numbering function when missing and
    // points the session at it.
    ResultMsg prepareSchema();

    int createStatement(StatementI** statement) override;
    void releaseStatement(StatementI* statement) override;
    int beginTransaction() override;
    ResultMsg beginTransactionResult() override;
    // A COMMIT whose answer is lost with the connection gives code 10 and
    // "outcome unknown" in the message. 0 when no transaction is open.
    int commitTransaction() override;
    ResultMsg commitTransactionResult() override;
    int rollbackTransaction() override;
    // Runs the whole text in one send, inside the open transaction or one of
    // its own; stops at the first failing statement.
    ResultMsg executeSql(std::string sql) override;
    ResultMsg executeSqlInPlace(const char* sql, std::size_t size) override;

    // True while a transaction is open.
    bool inTransaction() const;
    // The failure of a run whose names the server cut (longer than 63
    // bytes), or code 0; cleared by each run.
    ResultMsg takeCutName();

private:
    ResultMsg begin();
    ResultMsg commit();
    ResultMsg rollbackIfOpen();
    ResultMsg runBatch(const char* sql);
    ResultMsg exec(const char* sql);

    // Notes the server's notices of names it cut.
    static void receiveNotice(void* connection, const PGresult* notice);

    ConnectionHandle _conn;
    std::string _schema;
    std::string _cutName;
};

}  // namespace VarnelSpace::postgres
