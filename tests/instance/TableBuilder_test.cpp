#include <gtest/gtest.h>

#include "VarnelSpace/VarnelSpace.h"
#include "support/InstanceRecords.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"

using namespace VarnelSpace;
using vnl::test::columnOfKind;
using vnl::test::quietly;

namespace {

class TableBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(service.createSession("built.db", session).code, 0); }
    void TearDown() override { delete session; }

    // Builds the table and returns the statement that the commit printed.
    std::string build(const MTable& table, const std::list<MNormalColumn>& columns, ResultMsg* result = nullptr) {
        InstanceDataManager manager(session, 0);
        std::string printed;
        ResultMsg made = quietly([&] { return manager.addMTableInstance(table, columns); }, &printed);
        if (result) *result = made;
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        return printed;
    }

    VNLService service;
    VNLSession* session = nullptr;
};

MTable table(std::string innerName, std::string name = "") {
    MTable t;
    t.innerName = std::move(innerName);
    t.Name = std::move(name);
    return t;
}

}  // namespace

TEST_F(TableBuilderTest, ExampleStatementCharacterForCharacter) {
    MNormalColumn c = columnOfKind("c", 3);
    ResultMsg result;
    std::string sql =
        build(table("T_X"), {columnOfKind("a", 1), columnOfKind("b", 2), c, columnOfKind("d", 6)}, &result);
    EXPECT_EQ(sql,
              "CREATE TABLE T_X( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, a integer(3),  "
              "b varchar(256),  c real(256,3),  d  BLOB );");
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(vnl::test::columnNames("built.db", "T_X"), (std::vector<std::string>{"ID", "a", "b", "c", "d"}));
}

TEST_F(TableBuilderTest, KindTable) {
    struct Case {
        int dataType;
        int maxLength;
        int numPresision;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1, 99, 7, "k integer(7)"},
        {2, 40, 7, "k varchar(40)"},
        {3, 12, 4, "k real(12,4)"},
        {4, 12, 4, "k"},
        {5, 12, 4, "k"},
        {6, 12, 4, "k  BLOB "},
        {-1, 12, 4, "k"},
        {9, 12, 4, "k"},
    };
    int n = 0;
    for (const Case& c : cases) {
        MNormalColumn col = columnOfKind("k", c.dataType);
        col.MaxLength = c.maxLength;
        col.NumPresision = c.numPresision;
        std::string name = "K" + std::to_string(n++);
        EXPECT_EQ(build(table(name), {col}),
                  "CREATE TABLE " + name + "( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, " + c.text + ");")
            << "DataType " << c.dataType;
    }
}

TEST_F(TableBuilderTest, NamesFallBackAndTrim) {
    // Inner names are trimmed; an empty one falls back to Name, spaces kept.
    EXPECT_EQ(build(table("  T_A  "), {columnOfKind("  a  ", 1), columnOfKind("", 2, "info ")}),
              "CREATE TABLE T_A( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, a integer(3),  info  varchar(256));");
    EXPECT_EQ(build(table("   ", "T_B"), {}), "CREATE TABLE T_B( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT );");
}

TEST_F(TableBuilderTest, DatabaseRefusalComesBackFromTheCommit) {
    ResultMsg first;
    build(table("T_D"), {columnOfKind("a", 1)}, &first);
    EXPECT_EQ(first.code, 0);
    ResultMsg again;
    build(table("T_D"), {columnOfKind("a", 1)}, &again);
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.message,
              "table T_D already exists SQL:CREATE TABLE T_D( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
              "a integer(3));");

    ResultMsg repeated;
    build(table("T_E"), {columnOfKind("a", 1), columnOfKind("a", 2)}, &repeated);
    EXPECT_EQ(repeated.code, 1);
    EXPECT_EQ(repeated.message,
              "duplicate column name: a SQL:CREATE TABLE T_E( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
              "a integer(3),  a varchar(256));");
    EXPECT_TRUE(vnl::test::queryFile("built.db", "select name from sqlite_master where name='T_E'").empty());
}
