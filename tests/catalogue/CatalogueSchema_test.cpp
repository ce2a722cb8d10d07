#include <gtest/gtest.h>

#include <memory>

#include "VarnelSpace/VarnelSpace.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"

using namespace VarnelSpace;
using vnl::test::columnNames;
using vnl::test::queryFile;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

const char* kCatalogue = "VNLConfig.vnl";

// Every table with the declared types of its columns, in table order.
Rows schema() {
    Rows all;
    for (const auto& t : queryFile(kCatalogue,
                                   "select name from sqlite_master where type='table' "
                                   "and name like 'T_M_%' order by rowid")) {
        for (const auto& c : queryFile(kCatalogue, "PRAGMA table_info(" + t[0] + ")")) {
            all.push_back({t[0], c[1], c[2]});
        }
    }
    return all;
}

// A manager on an empty catalogue file.
class CatalogueSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(service.createSession(service.catalogPath(), session).code, 0);
        manager = std::make_unique<MetaDataManager>(session);
    }
    void TearDown() override {
        manager.reset();
        delete session;
    }

    VNLService service;
    VNLSession* session = nullptr;
    std::unique_ptr<MetaDataManager> manager;
};

}  // namespace

TEST_F(CatalogueSchemaTest, CreatesTheWholeCatalogueOnAnEmptyFile) {
    std::string printed;
    ResultMsg result = quietly([&] { return manager->createMetaDataDBTables(); }, &printed);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(printed.substr(0, printed.find('\n')),
              "CREATE TABLE T_M_EntityModel( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, Name varchar(255),  "
              "Version integer(3),  Type varchar(255),  Description varchar(255),  isVersionLocked integer(3),  "
              "isDeleted integer(3),  isReleased integer(3),  DisplayName varchar(255));");

    EXPECT_EQ(queryFile(kCatalogue,
                        "select name from sqlite_master where type='table' and name like 'T_M_%' "
                        "order by rowid"),
              (Rows{{"T_M_EntityModel"},
                    {"T_M_EntityTable"},
                    {"T_M_NormalColumn"},
                    {"T_M_Version"},
                    {"T_M_R_ModelTable"},
                    {"T_M_Folder"},
                    {"T_M_R_FolderTable"}}));
    EXPECT_EQ(columnNames(kCatalogue, "T_M_EntityTable"),
              (std::vector<std::string>{"ID", "Name", "Version", "Description", "T_M_EntityModelID", "IsDeleted",
                                        "addVersion", "delVersion", "DisplayName", "innerName", "countType"}));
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
    EXPECT_EQ(queryFile(kCatalogue, "PRAGMA table_info(T_M_Folder)"),
              (Rows{{"0", "ID", "INTEGER", "1", "NULL", "1"},
                    {"1", "Name", "varchar(255)", "0", "NULL", "0"},
                    {"2", "Description", "varchar(255)", "0", "NULL", "0"},
                    {"3", "folderType", "integer(3)", "0", "NULL", "0"},
                    {"4", "T_M_FolderID", "integer(3)", "0", "NULL", "0"},
                    {"5", "T_M_EntityModelID", "integer(3)", "0", "NULL", "0"}}));
    EXPECT_EQ(columnNames(kCatalogue, "T_M_R_FolderTable"),
              (std::vector<std::string>{"ID", "T_M_EntityTableID", "T_M_FolderID"}));
    EXPECT_EQ(
        queryFile(kCatalogue,
                  "select name, tbl_name from sqlite_master where type='index' and sql is not null "
                  "order by name"),
        (Rows{{"T_M_NormalColumn_TableID", "T_M_NormalColumn"}, {"T_M_R_ModelTable_ModelID", "T_M_R_ModelTable"}}));
    for (const char* t : {"T_M_EntityModel", "T_M_EntityTable", "T_M_NormalColumn", "T_M_Version"}) {
        EXPECT_EQ(queryFile(kCatalogue, std::string("select count(*) from ") + t), (Rows{{"0"}}));
    }
}

TEST_F(CatalogueSchemaTest, SecondCallChangesNothing) {
    quietly([&] { return manager->createMetaDataDBTables(); });
    Rows before = schema();
    ResultMsg again = quietly([&] { return manager->createMetaDataDBTables(); });
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.message, "");
    EXPECT_EQ(schema(), before);
}

TEST_F(CatalogueSchemaTest, NullSession) {
    MetaDataManager unbound(nullptr);
    ResultMsg result = unbound.createMetaDataDBTables();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "_pSession = NULL !");
}
