#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "connector/ConnectorFixture.h"

using namespace VarnelSpace;
using vnl::test::ConnectorFixture;
using vnl::test::queryFile;
using vnl::test::Rows;

namespace {

// Table B(ID, data blob) with rows 1 and 2; row 2's cell holds {1.5, 2.5}.
class BlobTest : public ConnectorFixture {
protected:
    void SetUp() override {
        ConnectorFixture::SetUp();
        ResultMsg made = connection->executeSql(
            "create table B(ID integer primary key, data blob);"
            "insert into B(ID) values(1); insert into B(ID) values(2);");
        ASSERT_EQ(made.code, 0) << made.message;
        ASSERT_EQ(connection->createStatement(&statement), 0);
        std::vector<double> kept{1.5, 2.5};
        ASSERT_EQ(statement->updateIBlobTableData("B", "data", kept.data(), 2, 2), 0);
    }
    void TearDown() override {
        connection->releaseStatement(statement);
        ConnectorFixture::TearDown();
    }

    // The type and size of a cell of B as stored in the file.
    Rows stored(int rowId) {
        return queryFile(path, "select typeof(data), length(data) from B where ID = " + std::to_string(rowId));
    }

    StatementI* statement = nullptr;
};

bool sameBits(const double* a, const double* b, size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(double)) == 0;
}

TEST_F(BlobTest, ArraysComeBackBitForBit) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> large(1000000);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<double>(i) * 0.5 - 7.25;
    const std::vector<std::vector<double>> arrays = {
        {3.25},
        {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(), inf, -inf, -0.0, 0.0,
         std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()},
        large,
    };
    for (const auto& values : arrays) {
        SCOPED_TRACE(values.size());
        const int count = static_cast<int>(values.size());
        ASSERT_EQ(statement->updateIBlobTableData("B", "data", const_cast<double*>(values.data()), count, 1), 0);
        EXPECT_EQ(stored(1), (Rows{{"blob", std::to_string(values.size() * sizeof(double))}}));
        double* read = nullptr;
        int readCount = -1;
        ResultMsg result = statement->getIBlobTableData("B", "data", 1, read, readCount);
        EXPECT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(result.message, "");
        ASSERT_EQ(readCount, count);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(sameBits(read, values.data(), values.size()));
        delete[] read;
    }
}

TEST_F(BlobTest, EmptyAndNullCellsReadAsNoArray) {
    double one = 1.0;
    // Count 0 stores an empty blob, whatever the pointer.
    for (double* values : {static_cast<double*>(nullptr), &one}) {
        ASSERT_EQ(statement->updateIBlobTableData("B", "data", values, 0, 2), 0);
        EXPECT_EQ(stored(2), (Rows{{"blob", "0"}}));
    }
    for (int rowId : {2, 1}) {  // empty blob, then NULL
        SCOPED_TRACE(rowId);
        double* read = &one;
        int count = -1;
        ResultMsg result = statement->getIBlobTableData("B", "data", rowId, read, count);
        EXPECT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(read, nullptr);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(BlobTest, RefusedWritesLeaveEveryCellAsItWas) {
    double values[] = {9.0, 9.0};
    struct Case {
        const char* what;
        std::string table;
        std::string column;
        double* values;
        int count;
        int rowId;
        int code;
    };
    const Case cases[] = {
        {"missing row", "B", "data", values, 2, 3, SQLITE_NOTFOUND},
        {"missing table", "Nope", "data", values, 2, 2, SQLITE_ERROR},
        {"missing column", "B", "nope", values, 2, 2, SQLITE_ERROR},
        {"null array", "B", "data", nullptr, 2, 2, SQLITE_MISUSE},
        {"negative count", "B", "data", values, -1, 2, SQLITE_MISUSE},
        {"NUL in a name", "B", std::string("data\0x", 6), values, 2, 2, SQLITE_MISUSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(statement->updateIBlobTableData(c.table, c.column, c.values, c.count, c.rowId), c.code);
        EXPECT_EQ(queryFile(path, "select ID, typeof(data), hex(data) from B order by ID"),
                  (Rows{{"1", "null", ""}, {"2", "blob", "000000000000F83F0000000000000440"}}));
    }
}

TEST_F(BlobTest, RefusedReadsLeaveTheOutputsUntouched) {
    ResultMsg made = connection->executeSql(
        "create table C(ID integer primary key, data); insert into C values(1, x'0102030405');"
        "insert into C values(2, 'abcdefgh');");
    ASSERT_EQ(made.code, 0) << made.message;
    struct Case {
        std::string table;
        std::string column;
        int rowId;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"B", "data", 3, SQLITE_NOTFOUND, "no row with ID 3 in B"},
        {"Nope", "data", 1, SQLITE_ERROR, "no such table: Nope"},
        {"B", "nope", 1, SQLITE_ERROR, "no such column: B.nope"},
        {"C", "data", 1, SQLITE_MISMATCH, "the blob of data holds 5 bytes, not a whole number of doubles"},
        {"C", "data", 2, SQLITE_MISMATCH, "the cell of data does not hold a blob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + "." + c.column + " " + std::to_string(c.rowId));
        double marker = 0.0;
        double* read = &marker;
        int count = 77;
        ResultMsg result = statement->getIBlobTableData(c.table, c.column, c.rowId, read, count);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(read, &marker);
        EXPECT_EQ(count, 77);
    }
}

TEST_F(BlobTest, NamesAreQuotedIdentifiersAndAddNoSql) {
    ResultMsg made = connection->executeSql(
        "create table \"we\"\"ird\"(ID integer primary key, \"co\"\"l\" blob); insert into \"we\"\"ird\"(ID) "
        "values(1);");
    ASSERT_EQ(made.code, 0) << made.message;
    double values[] = {4.0, -4.0};
    ASSERT_EQ(statement->updateIBlobTableData("we\"ird", "co\"l", values, 2, 1), 0);
    double* read = nullptr;
    int count = 0;
    ASSERT_EQ(statement->getIBlobTableData("we\"ird", "co\"l", 1, read, count).code, 0);
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(sameBits(read, values, 2));
    delete[] read;

    // A name that tries to close the quote only names a table that does not exist.
    EXPECT_EQ(statement->updateIBlobTableData("B\" SET data = NULL; drop table T; --", "data", values, 2, 2),
              SQLITE_ERROR);
    EXPECT_EQ(statement->getIBlobTableData("B", "data\" from B; drop table T; --", 2, read, count).code, SQLITE_ERROR);
    EXPECT_EQ(stored(2), (Rows{{"blob", "16"}}));
    EXPECT_EQ(queryFile(path, "select count(*) from sqlite_master where name = 'T'"), (Rows{{"1"}}));
}

TEST_F(BlobTest, WriteJoinsAnOpenTransaction) {
    double values[] = {8.0};
    ASSERT_EQ(connection->beginTransaction(), 0);
    ASSERT_EQ(statement->updateIBlobTableData("B", "data", values, 1, 1), 0);
    ASSERT_EQ(connection->rollbackTransaction(), 0);
    EXPECT_EQ(stored(1), (Rows{{"null", "NULL"}}));
}

}  // namespace
