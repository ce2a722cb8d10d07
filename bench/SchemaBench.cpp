// Schema work: an instance file made from a model of 100 tables of 40
// columns, and an upgrade adding 50 columns to a table of 100,000 rows,
// against raw twins that read the same catalogue rows and run the same
// statements, each committed on its own as the library commits them.

#include <vector>

#include "BenchCase.h"
#include "BenchData.h"
#include "BenchEnv.h"
#include "RawSqlite.h"

using namespace VarnelSpace;

namespace vnl::bench {
namespace {

constexpr const char* kWideFile = "bench_wide.db";
constexpr const char* kGrowWork = "bench_grow_work.db";

const char* columnType(int kind) {
    switch (kind) {
        case 1:
            return " integer(3)";
        case 2:
            return " varchar(256)";
        case 3:
            return " real(256,3)";
        default:
            return "";
    }
}

void inOwnTransaction(RawDatabase& db, const std::string& sql) {
    db.exec("BEGIN IMMEDIATE");
    db.exec(sql);
    db.exec("COMMIT");
}

void libraryCreation(Stopwatch& watch) {
    prepareWideModel();
    removeFile(kWideFile);
    InstanceDataManager creator(catalogueSession(), 0);
    IEntityModel info;
    info.Name = kWideModel;
    info.Version = 1;
    info.location = kWideFile;
    VNLSession* made = nullptr;
    watch.start();
    ResultMsg created = creator.createEntityModelInstance_Create(info, made, 1);
    watch.stop();
    delete made;
    if (created.code != 0) fail("creation: " + created.message);
    removeFile(kWideFile);
}

struct RawColumn {
    int table;
    std::string name;
    int kind;
};

// Reads the tables and columns of the model version from the catalogue and
// creates them, as the library does, each table in its own transaction.
void rawCreation(Stopwatch& watch) {
    prepareWideModel();
    removeFile(kWideFile);
    watch.start();
    {
        RawDatabase catalogue(service().catalogPath());
        RawStatement model(catalogue, "select ID from T_M_EntityModel where Name = 'Wide' and Version = 1");
        if (!model.step()) fail("raw creation: no model");
        const int modelId = sqlite3_column_int(model.get(), 0);
        RawStatement tables(catalogue,
                            "select t.ID, t.innerName from T_M_EntityTable t, T_M_R_ModelTable r "
                            "where r.T_M_EntityTableID = t.ID and r.T_M_EntityModelID = " +
                                std::to_string(modelId));
        std::vector<std::pair<int, std::string>> tableRows;
        while (tables.step()) {
            tableRows.emplace_back(sqlite3_column_int(tables.get(), 0),
                                   reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 1)));
        }
        RawStatement columns(catalogue, "select T_M_EntityTableID, innerName, DataType from T_M_NormalColumn");
        std::vector<RawColumn> columnRows;
        while (columns.step()) {
            columnRows.push_back(RawColumn{sqlite3_column_int(columns.get(), 0),
                                           reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1)),
                                           sqlite3_column_int(columns.get(), 2)});
        }

        RawDatabase db(kWideFile);
        inOwnTransaction(db,
                         "CREATE TABLE T_I_EntityModelInstanceInfo( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                         "name varchar(256),  version integer(3),  checkCode varchar(256),  type varchar(256),  "
                         "description varchar(256),  isEncrypted  integer(3),  location  varchar(256),  "
                         "MProjectGUID  varchar(256),  M_VNSVersion  varchar(256));");
        for (const auto& [id, name] : tableRows) {
            std::string sql = "CREATE TABLE " + name + "( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, ";
            bool first = true;
            for (const RawColumn& column : columnRows) {
                if (column.table != id) continue;
                if (!first) sql += ",  ";
                first = false;
                sql += column.name;
                sql += columnType(column.kind);
            }
            sql += ");";
            inOwnTransaction(db, sql);
        }
        inOwnTransaction(db, "insert into T_I_EntityModelInstanceInfo(name,version,location) values('Wide',1,'" +
                                 std::string(kWideFile) + "');");
    }
    watch.stop();
    removeFile(kWideFile);
}

void libraryUpgrade(Stopwatch& watch) {
    copyFile(growInstanceFile(), kGrowWork);
    VNLSession* session = openSession(kGrowWork);
    ResultMsg upgraded;
    {
        InstanceDataManager manager(session, 1);
        watch.start();
        upgraded = manager.upgradeVersion(2);
        watch.stop();
    }
    delete session;
    if (upgraded.code != 0) fail("upgrade: " + upgraded.message);
    removeFile(kGrowWork);
}

// Reads the version-2 columns of T_Grow from the catalogue and adds them one
// transaction each, then records the version.
void rawUpgrade(Stopwatch& watch) {
    copyFile(growInstanceFile(), kGrowWork);
    watch.start();
    {
        RawDatabase catalogue(service().catalogPath());
        RawStatement columns(catalogue,
                             "select c.innerName, c.DataType from T_M_NormalColumn c, T_M_EntityTable t "
                             "where c.T_M_EntityTableID = t.ID and t.innerName = 'T_Grow' and c.addVersion = 2");
        std::vector<std::pair<std::string, int>> added;
        while (columns.step()) {
            added.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0)),
                               sqlite3_column_int(columns.get(), 1));
        }
        if (added.size() != static_cast<size_t>(kGrowNewColumns)) fail("raw upgrade: columns");
        RawDatabase db(kGrowWork);
        for (const auto& [name, kind] : added) {
            inOwnTransaction(db, "alter table T_Grow add column " + name + columnType(kind) + ";");
        }
        inOwnTransaction(db, "UPDATE  T_I_EntityModelInstanceInfo  SET version=2  where ID=1;");
    }
    watch.stop();
    removeFile(kGrowWork);
}

}  // namespace

void registerSchemaCases() {
    const char* creation = "instance creation (tables)";
    addCase(creation, kLibrary, kWideTables, 3, [](std::size_t, Stopwatch& w, Extras&) { libraryCreation(w); });
    addCase(creation, "raw reads + creates", kWideTables, 3,
            [](std::size_t, Stopwatch& w, Extras&) { rawCreation(w); });
    const char* upgrade = "upgrade of 100,000 rows (columns)";
    addCase(upgrade, kLibrary, kGrowNewColumns, 3, [](std::size_t, Stopwatch& w, Extras&) { libraryUpgrade(w); });
    addCase(upgrade, "raw reads + alters", kGrowNewColumns, 3,
            [](std::size_t, Stopwatch& w, Extras&) { rawUpgrade(w); });
}

}  // namespace vnl::bench
