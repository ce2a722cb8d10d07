#include "BenchData.h"

#include <cstdio>
#include <map>
#include <memory>

#include "BenchEnv.h"
#include "RawSqlite.h"
#include "support/CatalogueBuilder.h"

using namespace VarnelSpace;

namespace vnl::bench {

const std::array<const char*, kRowColumns> kRowColumnNames = {"c1", "c2", "c3", "c4", "c5", "c6"};
const std::array<int, kRowColumns> kRowColumnKinds = {1, 2, 3, 2, 1, 2};

namespace {

std::string formatted(const char* format, long long a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

RowValues makeRow(std::size_t index) {
    const auto i = static_cast<long long>(index);
    RowValues row;
    row.first = (i * 37) % 1000003 - 500000;
    row.third = static_cast<double>(i) * 0.0625 + 0.5;
    row.fifth = i % 1000;
    row.text[0] = std::to_string(row.first);
    row.text[1] = formatted(i % 10 == 0 ? "O'Brien row %08lld" : "name of row %08lld", i);
    char real[32];
    std::snprintf(real, sizeof real, "%.4f", row.third);
    row.text[2] = real;
    row.text[3] = formatted("description of the row number %010lld", i);
    row.text[4] = std::to_string(row.fifth);
    row.text[5] = formatted("tag-%06lld", i % 1000000);
    return row;
}

void appendLiteral(std::string& out, const std::string& text) {
    out += '\'';
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
}

void check(const ResultMsg& result, const std::string& what) {
    if (result.code != 0) fail(what + ": " + std::to_string(result.code) + " " + result.message);
}

MetaDataManager& catalogue() {
    static MetaDataManager* manager = [] {
        auto* made = new MetaDataManager(catalogueSession());
        made->createMetaDataDBTables();
        return made;
    }();
    return *manager;
}

// Model versions, tables and columns go in through the shared catalogue builder.
vnl::test::CatalogueBuilder& build() {
    static vnl::test::CatalogueBuilder builder(catalogue());
    return builder;
}

int addTable(const MEntityModel& model, const std::string& innerName) {
    return build().addTable(model.ID, innerName, innerName, model.Version, model.Version);
}

// Inserts rows 0..count-1 into T_Rows of the file with one prepared statement.
void fillRows(const std::string& path, std::size_t count) {
    RawDatabase db(path);
    RawStatement insert(db, "insert into T_Rows(c1,c2,c3,c4,c5,c6) values(?,?,?,?,?,?)");
    db.exec("BEGIN");
    const auto& rows = rowValues(count);
    for (std::size_t i = 0; i < count; ++i) {
        const RowValues& row = rows[i];
        sqlite3_bind_int64(insert.get(), 1, row.first);
        sqlite3_bind_text(insert.get(), 2, row.text[1].data(), static_cast<int>(row.text[1].size()), SQLITE_STATIC);
        sqlite3_bind_double(insert.get(), 3, row.third);
        sqlite3_bind_text(insert.get(), 4, row.text[3].data(), static_cast<int>(row.text[3].size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert.get(), 5, row.fifth);
        sqlite3_bind_text(insert.get(), 6, row.text[5].data(), static_cast<int>(row.text[5].size()), SQLITE_STATIC);
        insert.step();
        insert.reset();
    }
    db.exec("COMMIT");
}

}  // namespace

const std::vector<RowValues>& rowValues(std::size_t count) {
    static std::vector<RowValues> rows;
    while (rows.size() < count) rows.push_back(makeRow(rows.size()));
    return rows;
}

std::string insertText(std::size_t count, bool withRowIdQuery) {
    std::string sql;
    const auto& rows = rowValues(count);
    for (std::size_t i = 0; i < count; ++i) {
        sql += "insert into T_Rows(c1,c2,c3,c4,c5,c6) values(";
        for (int c = 0; c < kRowColumns; ++c) {
            if (c > 0) sql += ',';
            if (kRowColumnKinds[c] == 2) {
                appendLiteral(sql, rows[i].text[c]);
            } else {
                sql += rows[i].text[c];
            }
        }
        sql += ");";
        if (withRowIdQuery) sql += "select distinct last_insert_rowid() as rowid from T_Rows;";
    }
    return sql;
}

void createInstance(const std::string& model, int version, const std::string& path) {
    removeFile(path);
    InstanceDataManager creator(catalogueSession(), 0);
    IEntityModel info;
    info.Name = model;
    info.Version = version;
    info.location = path;
    VNLSession* made = nullptr;
    check(creator.createEntityModelInstance_Create(info, made, 1), "create " + path);
    delete made;
}

VNLService& service() {
    static VNLService* made = new VNLService();
    return *made;
}

VNLSession* catalogueSession() {
    static VNLSession* session = openSession(service().catalogPath());
    return session;
}

VNLSession* openSession(const std::string& path) {
    VNLSession* session = nullptr;
    ResultMsg opened = service().createSession(path, session);
    if (opened.code != 0 || session == nullptr) fail("session on " + path + ": " + opened.message);
    return session;
}

const std::string& emptyInstanceFile() {
    static const std::string path = [] {
        MEntityModel model = build().addModelVersion(kBenchModel);
        const int rows = addTable(model, kRowsTable);
        for (int c = 0; c < kRowColumns; ++c)
            build().addColumn(rows, kRowColumnNames[c], kRowColumnNames[c], kRowColumnKinds[c], 1);
        const int blobs = addTable(model, kBlobTable);
        build().addColumn(blobs, kBlobColumn, kBlobColumn, 6, 1);
        std::string made = "bench_empty.db";
        createInstance(kBenchModel, 1, made);
        return made;
    }();
    return path;
}

const std::string& filledInstanceFile(std::size_t count) {
    static std::map<std::size_t, std::string> files;
    auto found = files.find(count);
    if (found != files.end()) return found->second;
    std::string path = "bench_rows_" + std::to_string(count) + ".db";
    copyFile(emptyInstanceFile(), path);
    fillRows(path, count);
    return files.emplace(count, path).first->second;
}

const std::string& blobInstanceFile() {
    static const std::string path = [] {
        std::string made = "bench_blobs.db";
        copyFile(emptyInstanceFile(), made);
        RawDatabase db(made);
        db.exec("BEGIN");
        RawStatement insert(db, "insert into T_Blob(ID) values(?)");
        for (int id = 1; id <= kBlobCells; ++id) {
            sqlite3_bind_int(insert.get(), 1, id);
            insert.step();
            insert.reset();
        }
        db.exec("COMMIT");
        return made;
    }();
    return path;
}

void prepareWideModel() {
    static const bool prepared = [] {
        MEntityModel model = build().addModelVersion(kWideModel);
        for (int t = 0; t < kWideTables; ++t) {
            const int table = addTable(model, "T_Wide" + std::to_string(t));
            for (int c = 0; c < kWideColumns; ++c) {
                const std::string name = "col" + std::to_string(c);
                build().addColumn(table, name, name, 1 + c % 3, 1);
            }
        }
        return true;
    }();
    (void)prepared;
}

const std::string& growInstanceFile() {
    static const std::string path = [] {
        MEntityModel first = build().addModelVersion(kGrowModel);
        const int table = addTable(first, kGrowTable);
        for (int c = 0; c < 5; ++c) {
            const std::string name = "g" + std::to_string(c);
            build().addColumn(table, name, name, 1 + c % 3, 1);
        }
        std::string made = "bench_grow_v1.db";
        createInstance(kGrowModel, 1, made);
        {
            RawDatabase db(made);
            db.exec("BEGIN");
            RawStatement insert(db, "insert into T_Grow(g0,g1,g2,g3,g4) values(?,?,?,?,?)");
            for (int i = 0; i < kGrowRows; ++i) {
                sqlite3_bind_int(insert.get(), 1, i);
                sqlite3_bind_text(insert.get(), 2, "grown row", -1, SQLITE_STATIC);
                sqlite3_bind_double(insert.get(), 3, i * 0.5);
                sqlite3_bind_int(insert.get(), 4, i % 7);
                sqlite3_bind_text(insert.get(), 5, "tail", -1, SQLITE_STATIC);
                insert.step();
                insert.reset();
            }
            db.exec("COMMIT");
        }
        MEntityModel second = build().addModelVersion(kGrowModel);
        build().linkTable(table, second.ID);
        for (int c = 0; c < kGrowNewColumns; ++c) {
            const std::string name = "n" + std::to_string(c);
            build().addColumn(table, name, name, 1 + c % 3, 2);
        }
        return made;
    }();
    return path;
}

std::string toolsModel(int tables) { return "Tools" + std::to_string(tables); }

const std::string& toolsInstanceFile(int tables) {
    static std::map<int, std::string> files;
    auto found = files.find(tables);
    if (found != files.end()) return found->second;
    // Tens of thousands of catalogue rows, each committed by itself: the
    // catalogue's syncs are left out while they go in.
    catalogueSession()->connection()->executeSql("PRAGMA synchronous = OFF");
    const std::string model = toolsModel(tables);
    auto addColumns = [](int table, int first, int count, int addVersion) {
        for (int c = first; c < first + count; ++c) {
            const std::string name = "col" + std::to_string(c);
            build().addColumn(table, name, name, 1 + c % 3, addVersion);
        }
    };
    MEntityModel first = build().addModelVersion(model);
    std::vector<int> kept;
    for (int t = 0; t < tables; ++t) {
        kept.push_back(addTable(first, model + "_T" + std::to_string(t)));
        addColumns(kept.back(), 0, kToolsColumns, 1);
    }
    std::string path = "bench_" + model + ".db";
    createInstance(model, 1, path);
    MEntityModel second = build().addModelVersion(model);
    for (int table : kept) {
        build().linkTable(table, second.ID);
        addColumns(table, kToolsColumns, 1, 2);
    }
    for (int t = 0; t < tables / 10; ++t)
        addColumns(addTable(second, model + "_N" + std::to_string(t)), 0, kToolsColumns, 2);
    catalogueSession()->connection()->executeSql("PRAGMA synchronous = FULL");
    return files.emplace(tables, path).first->second;
}

ITableData rowsRecord() {
    ITableData row;
    row.tableName = kRowsTable;
    row.columnCount = kRowColumns;
    for (int c = 0; c < kRowColumns; ++c) {
        row.columnNames[c] = kRowColumnNames[c];
        row.columnTypes[c] = kRowColumnKinds[c];
    }
    return row;
}

std::vector<MNormalColumn> rowQueryColumns() {
    std::vector<MNormalColumn> columns(kRowColumns + 1);
    columns[0].Name = columns[0].innerName = "id";
    columns[0].DataType = 1;
    for (int c = 0; c < kRowColumns; ++c) {
        columns[c + 1].Name = columns[c + 1].innerName = kRowColumnNames[c];
        columns[c + 1].DataType = kRowColumnKinds[c];
    }
    return columns;
}

}  // namespace vnl::bench
