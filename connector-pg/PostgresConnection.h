#pragma once

#include <string>

#include "InsertRun.h"
#include "PgHandles.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::postgres {

// One server session working in one schema. A transaction takes the
// schema's single-writer lock when it begins; a batch run by executeSql is
// all or nothing and costs no round trip per statement: runs of row inserts
// go as a COPY or in pipeline mode, everything else as text.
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
    // Runs the text inside the open transaction or one of its own; stops at
    // the first failing statement. Statements that open, end or mark a
    // transaction are refused (code 1) before they run.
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
    ResultMsg runStatements(const char* sql, BatchAnswer& answer);
    // Sends [begin, end) of a batch as one text.
    ResultMsg runText(const char* begin, const char* end, BatchAnswer& answer);
    ResultMsg exec(const char* sql);
    // The server reads a backslash in '...' as itself.
    bool standardStrings() const;

    // Notes the server's notices of names it cut.
    static void receiveNotice(void* connection, const PGresult* notice);

    ConnectionHandle _conn;
    std::string _schema;
    std::string _cutName;
    // The session holds statements an insert run prepared.
    bool _preparedLeft = false;
};

}  // namespace VarnelSpace::postgres
