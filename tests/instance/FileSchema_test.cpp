// InstanceDataManager::getFileSchema: the file's own tables and columns as
// SQLite records them, whatever the file's version says.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "VarnelSpace/VarnelSpace.h"
#include "support/SqliteProbe.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;

namespace {

std::vector<std::string> described(const std::list<IFileTable>& tables) {
    std::vector<std::string> lines;
    for (const IFileTable& table : tables) {
        for (const IFileColumn& column : table.columns) {
            lines.push_back(table.name + " " + std::to_string(column.position) + " " + column.name + " [" +
                            column.declaredType + "]" + (column.isPrimaryKey != 0 ? " key" : ""));
        }
    }
    return lines;
}

// The schema read of the file at path, appended to tables.
ResultMsg readSchema(const std::string& path, std::list<IFileTable>& tables) {
    VNLService service;
    VNLSession* session = nullptr;
    const ResultMsg opened = service.createSession(path, session);
    std::unique_ptr<VNLSession> owned(session);
    if (opened.code != 0) return opened;
    InstanceDataManager file(session, CacheMode::OnDemand);
    return file.getFileSchema(tables);
}

TEST(FileSchema, GivesEveryTableInTheOrderMadeWithItsColumnsAsDeclared) {
    vnl::test::execFile("plain.db",
                        "CREATE TABLE Pump (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(64), Untyped);"
                        u8"CREATE TABLE \"泵\" (ID INTEGER PRIMARY KEY, Curve  BLOB );"
                        "ALTER TABLE Pump ADD COLUMN Head real(256,3);"
                        "CREATE VIEW Names AS SELECT Name FROM Pump;");
    std::list<IFileTable> tables;
    tables.push_back(IFileTable{"kept", {}});  // appended to, never cleared
    const ResultMsg read = readSchema("plain.db", tables);
    ASSERT_EQ(read.code, 0) << read.message;
    ASSERT_EQ(tables.front().name, "kept");
    tables.pop_front();
    // SQLite's own sqlite_sequence is a table of the file too; the view is not.
    EXPECT_EQ(described(tables),
              (std::vector<std::string>{"Pump 0 ID [INTEGER] key", "Pump 1 Name [varchar(64)]", "Pump 2 Untyped []",
                                        "Pump 3 Head [real(256,3)]", "sqlite_sequence 0 name []",
                                        "sqlite_sequence 1 seq []", u8"泵 0 ID [INTEGER] key", u8"泵 1 Curve [BLOB]"}));
}

// The server's form (run in the postgres.* run only): the spelled names and
// declared types the library keeps in comments, the server's own where a
// table has none; views and sequences are no tables, and a dropped column
// leaves no gap in the positions.
TEST(FileSchemaOnServer, GivesEveryTableInTheOrderMadeWithItsSpelledNamesAndDeclaredTypes) {
    if (!vnl::test::onTestServer()) GTEST_SKIP() << "the server's schema read";
    std::list<IFileTable> tables;
    ASSERT_EQ(readSchema("plain.db", tables).code, 0);  // makes the schema
    ASSERT_TRUE(tables.empty());
    vnl::test::execFile("plain.db",
                        "CREATE TABLE pump (id bigint NOT NULL PRIMARY KEY, gone text, name text, untyped text);"
                        "COMMENT ON TABLE pump IS 'Pump'; COMMENT ON COLUMN pump.id IS 'INTEGER|ID';"
                        "COMMENT ON COLUMN pump.name IS 'varchar(64)|Name'; COMMENT ON COLUMN pump.untyped IS "
                        "'|Untyped'; ALTER TABLE pump DROP COLUMN gone;"
                        u8"CREATE TABLE \"泵\" (id bigint PRIMARY KEY, curve bytea);"
                        "ALTER TABLE pump ADD COLUMN head double precision;"
                        "COMMENT ON COLUMN pump.head IS 'real(256,3)|Head';"
                        "CREATE VIEW names AS SELECT name FROM pump; CREATE SEQUENCE numbers;");
    const ResultMsg read = readSchema("plain.db", tables);
    ASSERT_EQ(read.code, 0) << read.message;
    EXPECT_EQ(described(tables), (std::vector<std::string>{"Pump 0 ID [INTEGER] key", "Pump 1 Name [varchar(64)]",
                                                           "Pump 2 Untyped []", "Pump 3 Head [real(256,3)]",
                                                           u8"泵 0 id [bigint] key", u8"泵 1 curve [bytea]"}));
}

TEST(FileSchema, WithoutASessionNothingIsRead) {
    InstanceDataManager file(nullptr, CacheMode::OnDemand);
    std::list<IFileTable> tables;
    const ResultMsg read = file.getFileSchema(tables);
    EXPECT_EQ(read.code, 1);
    EXPECT_EQ(read.message, "_pSession = NULL !");
    EXPECT_TRUE(tables.empty());
}

TEST(FileSchema, AFileThatIsNoDatabaseGivesSqlitesCode) {
    {
        FILE* text = std::fopen("text.db", "wb");
        ASSERT_NE(text, nullptr);
        const std::string junk(200, 'x');
        std::fwrite(junk.data(), 1, junk.size(), text);
        std::fclose(text);
    }
    std::list<IFileTable> tables;
    EXPECT_EQ(readSchema("text.db", tables).code, 26);
    EXPECT_TRUE(tables.empty());
}

}  // namespace
