#include "support/SqliteProbe.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/TestEngine.h"

namespace vnl::test {

Rows queryFile(const std::string& path, const std::string& sql) {
    if (onTestServer()) return queryOnServer(path, sql);
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                row.emplace_back("NULL");
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                row.emplace_back(text, static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

void execFile(const std::string& path, const std::string& sql) {
    if (onTestServer()) return execOnServer(path, sql);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "cannot run " << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

std::vector<std::string> columnNames(const std::string& path, const std::string& table) {
    std::vector<std::string> names;
    const std::string query = onTestServer() ? serverTableColumnsQuery(table) : "PRAGMA table_info(" + table + ")";
    for (const auto& row : queryFile(path, query)) names.push_back(row[1]);
    return names;
}

// fileContents on the server: the schema read of the dialect, by table name.
Rows schemaContents(const std::string& path) {
    const std::string schema = serverSchemaQuery();
    Rows contents;
    for (const auto& column : queryFile(path, "select s.* from (" + schema + ") s order by 1, 2")) {
        contents.push_back({column[0], column[2], column[3], column[4]});
    }
    for (const auto& table : queryFile(path, "select distinct s.t from (" + schema + ") s(t) order by 1")) {
        for (auto row : queryFile(path, "select * from " + table[0] + " order by 1")) {
            row.insert(row.begin(), table[0]);
            contents.push_back(std::move(row));
        }
    }
    return contents;
}

Rows fileContents(const std::string& path) {
    if (onTestServer()) return schemaContents(path);
    Rows contents = queryFile(path,
                              "select m.name, p.name, p.type, p.pk from sqlite_master m, pragma_table_info(m.name) p "
                              "where m.type = 'table' order by m.name, p.cid");
    for (const auto& table : queryFile(path, "select name from sqlite_master where type = 'table' order by name")) {
        for (auto row : queryFile(path, "select * from \"" + table[0] + "\" order by 1")) {
            row.insert(row.begin(), table[0]);
            contents.push_back(std::move(row));
        }
    }
    return contents;
}

}  // namespace vnl::test
