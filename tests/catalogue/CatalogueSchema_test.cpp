/*
 * Checks that createMetaDataDBTables builds the catalogue's tables, columns and indexes from
 * nothing, that a repeated call changes nothing, and what a manager without a session answers. The
 * fixture opens a session and binds a manager to it but leaves the tables unmade, since making
 * them is what the tests do. The outcome is read back by file name through queryFile and
 * columnNames, not through the manager. The layout is checked once with SQLite's schema queries
 * and once with PostgreSQL's, and both tests end in expectColumnsAndNoRows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CatalogueFixture.h"
#include "VarnelSpace/VarnelSpace.h"
#include "support/StdoutCapture.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using vnl::test::columnNames;
using vnl::test::fileContents;
using vnl::test::queryFile;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

// The checks open the store by this name while the session uses service.catalogPath(), so the two
// have to lead to the same catalogue.
const char* kCatalogue = "VNLConfig.vnl";

// The catalogue's tables in the order it makes them.
const Rows kTablesInCreationOrder = {{"T_M_EntityModel"},  {"T_M_EntityTable"}, {"T_M_NormalColumn"}, {"T_M_Version"},
                                     {"T_M_R_ModelTable"}, {"T_M_Folder"},      {"T_M_R_FolderTable"}};

// A manager on an empty catalogue file.
class CatalogueSchemaTest : public ::testing::Test {
protected:
    // The tables are deliberately not created here, unlike in CatalogueTest, so each test starts
    // ahead of the first createMetaDataDBTables call.
    void SetUp() override {
        // A failed assertion leaves SetUp at once, and GoogleTest then skips the test body, so no
        // test runs without a manager.
        ASSERT_EQ(service.createSession(service.catalogPath(), session).code, 0);
        manager = std::make_unique<MetaDataManager>(session);
    }
    // GoogleTest runs this after a failed or skipped SetUp as well. Both members are null in that
    // case, and resetting or deleting null does nothing.
    void TearDown() override {
        // The manager was built on the session pointer, so it goes before the session is deleted.
        manager.reset();
        delete session;
    }

    // The columns of the tables every catalogue operation reads, and no rows.
    void expectColumnsAndNoRows() {
        // The comparison is case-sensitive and ordered: this table spells the flag IsDeleted,
        // while T_M_NormalColumn below has isDeleted. A column that is moved or respelled fails
        // here.
        EXPECT_EQ(columnNames(kCatalogue, "T_M_EntityTable"),
                  (std::vector<std::string>{"ID", "Name", "Version", "Description", "T_M_EntityModelID", "IsDeleted",
                                            "addVersion", "delVersion", "DisplayName", "innerName", "countType"}));
        // These are the 25 columns that the catalogue's column queries select by name, so a name
        // missing here would break those reads.
        EXPECT_EQ(columnNames(kCatalogue, "T_M_NormalColumn"), (std::vector<std::string>{"ID",
                                                                                         "Name",
                                                                                         "Version",
                                                                                         "Description",
                                                                                         "DefaultValue",
                                                                                         "DataType",
                                                                                         "isIndex",
                                                                                         "isOnly",
                                                                                         "isAutoIncrement",
                                                                                         "MaxLength",
                                                                                         "MinLength",
                                                                                         "NumLength",
                                                                                         "NumPresision",
                                                                                         "T_M_EntityViewID",
                                                                                         "T_M_EntityTableID",
                                                                                         "isDeleted",
                                                                                         "addVersion",
                                                                                         "delVersion",
                                                                                         "DisplayName",
                                                                                         "innerName",
                                                                                         "T_M_EntityModelID",
                                                                                         "isFindKey",
                                                                                         "FkType",
                                                                                         "FkTableID",
                                                                                         "interfaceAttrType"}));
        EXPECT_EQ(columnNames(kCatalogue, "T_M_Version"), (std::vector<std::string>{"ID", "currMaxVersionNo", "Type"}));
        EXPECT_EQ(columnNames(kCatalogue, "T_M_R_ModelTable"),
                  (std::vector<std::string>{"ID", "T_M_EntityModelID", "T_M_EntityTableID"}));
        // Creating the tables must not seed them: even T_M_Version starts without a row. Counts
        // come back as text, hence the string "0".
        for (const char* t : {"T_M_EntityModel", "T_M_EntityTable", "T_M_NormalColumn", "T_M_Version"}) {
            EXPECT_EQ(queryFile(kCatalogue, std::string("select count(*) from ") + t), (Rows{{"0"}}));
        }
    }

    VNLService service;
    // Filled by createSession and owned by the fixture, which deletes it in TearDown.
    VNLSession* session = nullptr;
    std::unique_ptr<MetaDataManager> manager;
};

using CatalogueSchemaServerTest = vnl::test::ServerOnly<CatalogueSchemaTest>;

}  // namespace

TEST_F(CatalogueSchemaTest, CreatesTheWholeCatalogueOnAnEmptyFile) {
    std::string printed;
    // quietly passes on the operation's result and hands the printed text to the second argument.
    ResultMsg result = quietly([&] { return manager->createMetaDataDBTables(); }, &printed);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    // Just the first printed line, the statement for the first table, is compared as text; the
    // other tables are checked through the schema queries below.
    EXPECT_EQ(printed.substr(0, printed.find('\n')),
              "CREATE TABLE T_M_EntityModel( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, Name varchar(255),  "
              "Version integer(3),  Type varchar(255),  Description varchar(255),  isVersionLocked integer(3),  "
              "isDeleted integer(3),  isReleased integer(3),  DisplayName varchar(255));");

    // Ordering by rowid gives the order in which the tables were entered in sqlite_master. The
    // name pattern keeps out sqlite_sequence, which SQLite adds by itself for AUTOINCREMENT.
    EXPECT_EQ(queryFile(kCatalogue,
                        "select name from sqlite_master where type='table' and name like 'T_M_%' "
                        "order by rowid"),
              kTablesInCreationOrder);
    // The fields of a row are position, name, declared type, not-null flag, default and primary
    // key flag. ID is thus the one column that is both not null and a key.
    EXPECT_EQ(queryFile(kCatalogue, "PRAGMA table_info(T_M_Folder)"),
              (Rows{{"0", "ID", "INTEGER", "1", "NULL", "1"},
                    {"1", "Name", "varchar(255)", "0", "NULL", "0"},
                    {"2", "Description", "varchar(255)", "0", "NULL", "0"},
                    {"3", "folderType", "integer(3)", "0", "NULL", "0"},
                    {"4", "T_M_FolderID", "integer(3)", "0", "NULL", "0"},
                    {"5", "T_M_EntityModelID", "integer(3)", "0", "NULL", "0"}}));
    EXPECT_EQ(columnNames(kCatalogue, "T_M_R_FolderTable"),
              (std::vector<std::string>{"ID", "T_M_EntityTableID", "T_M_FolderID"}));
    // Indexes that SQLite makes on its own have no SQL text, so the null test leaves the two that
    // the catalogue creates explicitly.
    EXPECT_EQ(
        queryFile(kCatalogue,
                  "select name, tbl_name from sqlite_master where type='index' and sql is not null "
                  "order by name"),
        (Rows{{"T_M_NormalColumn_TableID", "T_M_NormalColumn"}, {"T_M_R_ModelTable_ModelID", "T_M_R_ModelTable"}}));
    expectColumnsAndNoRows();
}

TEST_F(CatalogueSchemaServerTest, CreatesTheWholeCatalogueOnAnEmptyFile) {
    std::string printed;
    ResultMsg result = quietly([&] { return manager->createMetaDataDBTables(); }, &printed);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    // The table, its id sequence, the trigger and the comments are printed as one line, so this
    // covers the full set for the first table. The trigger fires for a NULL ID or one above the
    // sequence's last value; on an unused sequence that value is NULL and counts as 0, so an
    // explicit ID of 5 fires it too. PostgreSQL folds unquoted names to lower case and the columns
    // become bigint or text, so the comments carry the declared type and spelling, as in
    // 'integer(3)|Version'.
    EXPECT_EQ(printed.substr(0, printed.find('\n')),
              "CREATE TABLE T_M_EntityModel( ID bigint NOT NULL PRIMARY KEY, Name text,  Version bigint,  Type text,  "
              "Description text,  isVersionLocked bigint,  isDeleted bigint,  isReleased bigint,  DisplayName text);"
              "CREATE SEQUENCE \"T_M_EntityModel_vnl_id\";"
              "ALTER TABLE T_M_EntityModel ALTER COLUMN ID SET DEFAULT nextval('\"T_M_EntityModel_vnl_id\"');"
              "CREATE TRIGGER vnl_id BEFORE INSERT ON T_M_EntityModel FOR EACH ROW WHEN (NEW.ID IS NULL OR NEW.ID > "
              "coalesce(pg_sequence_last_value('\"T_M_EntityModel_vnl_id\"'), 0)) "
              "EXECUTE FUNCTION vnl_next_id('T_M_EntityModel_vnl_id');COMMENT ON TABLE T_M_EntityModel IS "
              "'T_M_EntityModel';COMMENT ON COLUMN T_M_EntityModel.ID IS 'INTEGER|ID';COMMENT ON COLUMN "
              "T_M_EntityModel.Name IS 'varchar(255)|Name';COMMENT ON COLUMN T_M_EntityModel.Version IS "
              "'integer(3)|Version';COMMENT ON COLUMN T_M_EntityModel.Type IS 'varchar(255)|Type';COMMENT ON COLUMN "
              "T_M_EntityModel.Description IS 'varchar(255)|Description';COMMENT ON COLUMN "
              "T_M_EntityModel.isVersionLocked IS 'integer(3)|isVersionLocked';COMMENT ON COLUMN "
              "T_M_EntityModel.isDeleted IS 'integer(3)|isDeleted';COMMENT ON COLUMN T_M_EntityModel.isReleased IS "
              "'integer(3)|isReleased';COMMENT ON COLUMN T_M_EntityModel.DisplayName IS 'varchar(255)|DisplayName';");

    // The schema read gives the tables in creation order.
    Rows tables;
    // The query returns a row per column with the table name first, so runs of the same name are
    // folded into one entry. If a table's columns were not adjacent, its name would appear twice
    // and the comparison would fail. The empty test has to come first, because back() needs an
    // element.
    for (const auto& column : queryFile(kCatalogue, vnl::test::serverSchemaQuery())) {
        if (tables.empty() || tables.back()[0] != column[0]) tables.push_back({column[0]});
    }
    EXPECT_EQ(tables, kTablesInCreationOrder);
    // The declared types match those of the file, such as integer(3), although the server stores
    // such columns as bigint. These rows have four fields, without the default and key flag that
    // SQLite's table_info adds.
    EXPECT_EQ(queryFile(kCatalogue, vnl::test::serverTableColumnsQuery("T_M_Folder")),
              (Rows{{"0", "ID", "INTEGER", "1"},
                    {"1", "Name", "varchar(255)", "0"},
                    {"2", "Description", "varchar(255)", "0"},
                    {"3", "folderType", "integer(3)", "0"},
                    {"4", "T_M_FolderID", "integer(3)", "0"},
                    {"5", "T_M_EntityModelID", "integer(3)", "0"}}));
    // The indexes of the file, and one row per model name and version.
    EXPECT_EQ(queryFile(kCatalogue,
                        "select c.relname, t.relname, i.indisunique, array_to_string(array(select "
                        "pg_get_indexdef(i.indexrelid, k, false) from generate_series(1, i.indnatts) k), ', ') "
                        "from pg_index i join pg_class c on c.oid = i.indexrelid join pg_class t on t.oid = i.indrelid "
                        "where t.relnamespace = (select oid from pg_namespace where nspname = current_schema()) "
                        "and not i.indisprimary order by 1"),
              (Rows{{"t_m_entitymodel_nameversion", "t_m_entitymodel", "t", "name, version"},
                    {"t_m_normalcolumn_tableid", "t_m_normalcolumn", "f", "t_m_entitytableid"},
                    {"t_m_r_modeltable_modelid", "t_m_r_modeltable", "f", "t_m_entitymodelid"}}));
    // The shared check holds the server to the same column spelling and order as a file.
    expectColumnsAndNoRows();
}

TEST_F(CatalogueSchemaTest, SecondCallChangesNothing) {
    // This first call makes the tables, so the snapshot below shows a complete catalogue and not
    // an empty file.
    quietly([&] { return manager->createMetaDataDBTables(); });
    const Rows before = fileContents(kCatalogue);
    ResultMsg again = quietly([&] { return manager->createMetaDataDBTables(); });
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.message, "");
    // A code of 0 would not reveal an added row or a rebuilt table, so the contents are compared
    // as well.
    EXPECT_EQ(fileContents(kCatalogue), before);
}

TEST_F(CatalogueSchemaTest, NullSession) {
    // A separate manager is used because the fixture's own one is bound to a session.
    MetaDataManager unbound(nullptr);
    ResultMsg result = unbound.createMetaDataDBTables();
    // The code is 0 here as it is on success, so a caller can tell the missing session by the
    // message alone; a successful call leaves it empty.
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "_pSession = NULL !");
}
