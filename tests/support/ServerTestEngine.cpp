#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "sql/Dialect.h"
#include "support/TestEngine.h"

namespace vnl::test {

namespace {

std::string g_prefix;

std::string server() {
    const char* named = std::getenv("VNL_TEST_SERVER");
    return named != nullptr ? named : "";
}

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Runs sql in schema (none: the default one) and hands back its rows.
Rows run(const std::string& schema, const std::string& sql) {
    Rows rows;
    PGconn* conn = PQconnectdb(server().c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot reach the test server: " << PQerrorMessage(conn);
        PQfinish(conn);
        return rows;
    }
    std::string text = "SET client_min_messages TO warning;";
    if (!schema.empty()) text += "SET search_path TO " + quoted(schema) + ";";
    PQclear(PQexec(conn, text.c_str()));
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        ADD_FAILURE() << "cannot run " << sql << " on the server: " << PQresultErrorMessage(result);
    } else {
        for (int r = 0; r < PQntuples(result); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < PQnfields(result); ++c) {
                row.emplace_back(PQgetisnull(result, r, c) ? "NULL" : PQgetvalue(result, r, c));
            }
            rows.push_back(std::move(row));
        }
    }
    PQclear(result);
    PQfinish(conn);
    return rows;
}

std::string schemaOf(const std::string& path) { return g_prefix + std::filesystem::path(path).filename().string(); }

}  // namespace

bool onTestServer() {
    const char* engine = std::getenv("VNL_TEST_ENGINE");
    return engine != nullptr && std::string(engine) == "postgres";
}

void prepareTestStore() {
    if (!onTestServer()) return;
    if (server().empty()) {
        ADD_FAILURE() << "VNL_TEST_ENGINE=postgres, but VNL_TEST_SERVER names no server";
        return;
    }
    std::random_device random;
    g_prefix = "t" + std::to_string(random()) + "_";
    std::ofstream("VNLStore.conf") << "server = " << server() << "\nschema_prefix = " << g_prefix << "\n";
}

void dropTestStore() {
    if (!onTestServer() || g_prefix.empty()) return;
    run("", "DO $$DECLARE s text; BEGIN FOR s IN SELECT nspname FROM pg_namespace WHERE starts_with(nspname, '" +
                g_prefix + "') LOOP EXECUTE 'DROP SCHEMA ' || quote_ident(s) || ' CASCADE'; END LOOP; END$$;");
    g_prefix.clear();
}

Rows queryOnServer(const std::string& path, const std::string& sql) { return run(schemaOf(path), sql); }

void execOnServer(const std::string& path, const std::string& sql) { run(schemaOf(path), sql); }

std::string serverTableColumnsQuery(const std::string& table) {
    return vnl::sql::postgresDialect().tableColumnsQuery(table);
}

std::string serverSchemaQuery() { return std::string(vnl::sql::postgresDialect().schemaQuery()); }

}  // namespace vnl::test
