#include "PostgresConnection.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "BatchStatements.h"
#include "LockTimeout.h"
#include "PostgresStatement.h"

namespace VarnelSpace::postgres {

namespace {

// The first key of the single-writer locks; the second is the schema's hash.
constexpr const char* kWriterLock = "select pg_advisory_xact_lock(5624, hashtext(current_schema()))";

// Numbers the key column of the library's tables (see PostgresDialect): a
// NULL ID takes the next number of the table's sequence, an explicit one
// moves the sequence on past it.
constexpr const char* kNextIdFunction =
    "CREATE OR REPLACE FUNCTION vnl_next_id() RETURNS trigger LANGUAGE plpgsql AS $f$ "
    "DECLARE s regclass := (quote_ident(TG_TABLE_SCHEMA) || '.' || quote_ident(TG_ARGV[0]))::regclass; "
    "n bigint; v bigint; "
    "BEGIN "
    "IF NEW.id IS NULL THEN NEW.id := nextval(s); RETURN NEW; END IF; "
    "n := nextval(s); v := greatest(NEW.id, n - 1); "
    "IF v < 1 THEN PERFORM setval(s, 1, false); ELSE PERFORM setval(s, v); END IF; "
    "RETURN NEW; "
    "END $f$;";

bool holdsNul(const char* sql, std::size_t size) { return std::memchr(sql, '\0', size) != nullptr; }

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

}  // namespace

PostgresConnection::PostgresConnection(ConnectionHandle conn, std::string schema)
    : _conn(std::move(conn)), _schema(std::move(schema)) {
    PQsetNoticeReceiver(_conn.get(), &PostgresConnection::receiveNotice, this);
}

void PostgresConnection::receiveNotice(void* connection, const PGresult* notice) {
    // 42622: an identifier longer than the server keeps, which it cuts
    // silently; other notices are not the host's output.
    const char* state = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
    if (state == nullptr || std::strcmp(state, "42622") != 0) return;
    const char* message = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
    static_cast<PostgresConnection*>(connection)->_cutName = message != nullptr ? message : "a name was cut";
}

ResultMsg PostgresConnection::takeCutName() {
    if (_cutName.empty()) return ResultMsg{};
    ResultMsg refused =
        failure(kError, "a name longer than 63 bytes is refused (the server would cut it): " + _cutName);
    _cutName.clear();
    return refused;
}

ResultMsg PostgresConnection::exec(const char* sql) {
    ResultHandle result(PQexec(_conn.get(), sql));
    return check(_conn.get(), result.get());
}

ResultMsg PostgresConnection::prepareSchema() {
    // Under the schema's writer lock, so that two sessions making one
    // schema at once take turns.
    // Reads outside a transaction wait for locks no longer than writers do.
    const std::string sql =
        "SET client_encoding TO 'UTF8'; SET lock_timeout = " + std::to_string(lockTimeout().count()) +
        "; BEGIN; "
        "select pg_advisory_xact_lock(5624, hashtext(" +
        literal(_schema) + ")); CREATE SCHEMA IF NOT EXISTS " + quoted(_schema) + "; SET search_path TO " +
        quoted(_schema) + "; " + kNextIdFunction + " COMMIT;";
    ResultMsg result = exec(sql.c_str());
    if (result.code != 0) ignoreResult(rollbackIfOpen());
    return result;
}

bool PostgresConnection::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(_conn.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

int PostgresConnection::createStatement(StatementI** statement) {
    if (statement == nullptr) return kMisuse;
    *statement = new PostgresStatement(this, _conn.get());
    return 0;
}

void PostgresConnection::releaseStatement(StatementI* statement) { delete statement; }

ResultMsg PostgresConnection::begin() {
    if (inTransaction()) return failure(kError, "cannot start a transaction within a transaction");
    const std::string sql =
        "BEGIN; SET LOCAL lock_timeout = " + std::to_string(lockTimeout().count()) + "; " + kWriterLock + ";";
    ResultMsg result = exec(sql.c_str());
    if (result.code != 0) ignoreResult(rollbackIfOpen());
    return result;
}

ResultMsg PostgresConnection::commit() {
    if (!inTransaction()) return ResultMsg{};
    const bool failedAlready = PQtransactionStatus(_conn.get()) == PQTRANS_INERROR;
    ResultHandle answer(PQexec(_conn.get(), "COMMIT"));
    if (PQstatus(_conn.get()) == CONNECTION_BAD) {
        return failure(kOutcomeUnknown,
                       "outcome unknown: the connection to the server was lost during COMMIT; the batch may or "
                       "may not be stored");
    }
    ResultMsg result = check(_conn.get(), answer.get());
    // The server answers the COMMIT of a failed transaction by rolling it back.
    if (result.code == 0 && (failedAlready || std::strcmp(PQcmdStatus(answer.get()), "ROLLBACK") == 0)) {
        return failure(kError, "the transaction failed earlier and was rolled back");
    }
    return result;
}

ResultMsg PostgresConnection::rollbackIfOpen() { return inTransaction() ? exec("ROLLBACK") : ResultMsg{}; }

int PostgresConnection::beginTransaction() { return begin().code; }

ResultMsg PostgresConnection::beginTransactionResult() { return begin(); }

int PostgresConnection::commitTransaction() { return commit().code; }

ResultMsg PostgresConnection::commitTransactionResult() { return commit(); }

int PostgresConnection::rollbackTransaction() { return rollbackIfOpen().code; }

ResultMsg PostgresConnection::executeSql(std::string sql) { return executeSqlInPlace(sql.c_str(), sql.size()); }

ResultMsg PostgresConnection::executeSqlInPlace(const char* sql, std::size_t size) {
    if (holdsNul(sql, size)) return failure(kMisuse, "SQL text holds a NUL byte");
    if (inTransaction()) return runBatch(sql);

    ResultMsg result = begin();
    if (result.code != 0) return result;
    result = runBatch(sql);
    if (result.code == 0) {
        ResultMsg committed = commit();
        if (committed.code == 0) return result;
        result = std::move(committed);
    }
    if (result.code != kOutcomeUnknown) ignoreResult(rollbackIfOpen());
    return result;
}

ResultMsg PostgresConnection::runBatch(const char* sql) {
    _cutName.clear();
    BatchAnswer answer;
    ResultMsg result = runStatements(sql, answer);
    // A cut name is the cause of whatever failed after it.
    ResultMsg cut = takeCutName();
    if (cut.code != 0) return cut;
    if (result.code != 0) return result;
    if (PQstatus(_conn.get()) == CONNECTION_BAD) return check(_conn.get(), nullptr);
    if (answer.hadRow) {
        result.message = std::move(answer.value);
        result.message += ';';
    }
    return result;
}

ResultMsg PostgresConnection::runStatements(const char* sql, BatchAnswer& answer) {
    // Statements are read one by one as the server splits them. Runs of at
    // least kShortestRun row inserts go as a copy or through a pipeline
    // (InsertRun); the statements between them, and shorter runs, go as
    // text, one send for each stretch.
    constexpr std::size_t kShortestRun = 16;
    const bool plainQuotes = standardStrings();
    struct Pending {
        BatchStatement statement;
        RowInsert insert;
        std::size_t ordinal;
    };
    std::vector<Pending> pending;
    std::unique_ptr<InsertRun> run;
    const char* textStart = sql;
    std::size_t ordinal = 0;
    RowInsert insert;
    const char* p = sql;
    while (*p != '\0') {
        const BatchStatement statement = nextStatement(p, !plainQuotes);
        p = statement.next;
        if (statement.begin == statement.end) continue;
        ++ordinal;
        if (isTransactionStatement(statement)) {
            if (run) ignoreResult(run->finish(answer));
            return failure(kError, "transaction statements are not allowed in a batch: " +
                                       std::string(statement.begin, statement.end));
        }
        if (plainQuotes && parseRowInsert(statement, insert)) {
            if (run) {
                if (!run->add(statement, insert, ordinal)) return run->finish(answer);
                continue;
            }
            pending.push_back({statement, insert, ordinal});
            if (pending.size() < kShortestRun) continue;
            ResultMsg result = runText(textStart, pending.front().statement.begin, answer);
            if (result.code != 0) return result;
            run = std::make_unique<InsertRun>(_conn.get(), _preparedLeft);
            for (const Pending& row : pending) {
                if (!run->add(row.statement, row.insert, row.ordinal)) return run->finish(answer);
            }
            pending.clear();
            continue;
        }
        pending.clear();
        if (run) {
            ResultMsg result = run->finish(answer);
            run.reset();
            if (result.code != 0) return result;
            textStart = statement.begin;
        }
        // The server reads a whole text with the quote setting it had before
        // running any of it: once a statement may change that setting, the
        // rest of the batch goes with it as one text, so that no later piece
        // is read under the new setting.
        if (mentionsQuoteSetting(statement)) return runText(textStart, textStart + std::strlen(textStart), answer);
    }
    if (run) return run->finish(answer);
    return runText(textStart, p, answer);
}

ResultMsg PostgresConnection::runText(const char* begin, const char* end, BatchAnswer& answer) {
    if (skipSpaceAndComments(begin) >= end) return ResultMsg{};
    std::string copy;
    const char* text = begin;
    if (*end != '\0') {
        copy.assign(begin, end);
        text = copy.c_str();
    }
    if (PQsendQuery(_conn.get(), text) == 0) return check(_conn.get(), nullptr);
    // The server answers statement by statement and stops at the first failure.
    ResultMsg result;
    while (PGresult* raw = PQgetResult(_conn.get())) {
        ResultHandle reply(raw);
        ResultMsg checked = check(_conn.get(), raw);
        if (checked.code != 0 && result.code == 0) result = std::move(checked);
        if (PQresultStatus(raw) == PGRES_TUPLES_OK) {
            answer.hadRow = PQntuples(raw) > 0;
            if (answer.hadRow) {
                answer.value.assign(PQgetvalue(raw, 0, 0), static_cast<size_t>(PQgetlength(raw, 0, 0)));
            }
        } else if (PQresultStatus(raw) == PGRES_COMMAND_OK) {
            answer.hadRow = false;
        }
    }
    return result;
}

bool PostgresConnection::standardStrings() const {
    const char* setting = PQparameterStatus(_conn.get(), "standard_conforming_strings");
    return setting != nullptr && std::strcmp(setting, "on") == 0;
}

}  // namespace VarnelSpace::postgres
