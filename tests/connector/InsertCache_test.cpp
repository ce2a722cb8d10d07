// The connector runs the inserts of a batch through cached prepared
// statements. Every batch here runs twice: through the connector, and as
// plain text through sqlite3_exec on a second file with the same schema. The
// outcome (code, message) and every stored value (its type and its exact
// value) must be the same.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VarnelSpace/SqliteVNI.h"
#include "VarnelSpace/StringHelper.h"

using namespace VarnelSpace;

namespace {

// A column of each affinity, a constraint of each kind the row writes can meet.
const char* const kSchema =
    "create table T(ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, i integer(3),  t varchar(256),  "
    "r real(256,3),  b  BLOB , n, s text not null default 'x', u integer unique);";

// Every value of a file as "type:value", reals by their bits, so that two
// files compare equal only when they store exactly the same.
std::vector<std::string> dump(sqlite3* db, const std::string& table = "T") {
    std::vector<std::string> cells;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "select * from " + table + " order by rowid";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        return cells;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    cells.push_back("integer:" + std::to_string(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT: {
                    const double value = sqlite3_column_double(stmt, c);
                    std::uint64_t bits = 0;
                    std::memcpy(&bits, &value, sizeof bits);
                    cells.push_back("real:" + std::to_string(bits));
                    break;
                }
                case SQLITE_TEXT:
                    cells.push_back("text:" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                          static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
                    break;
                case SQLITE_BLOB:
                    cells.push_back("blob:" + std::to_string(sqlite3_column_bytes(stmt, c)));
                    break;
                default:
                    cells.push_back("null");
            }
        }
    }
    sqlite3_finalize(stmt);
    return cells;
}

class InsertCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(provider.createConnection(&connection), 0);
        ASSERT_EQ(sqlite3_open("plain.db", &plain), SQLITE_OK);
        ASSERT_EQ(sqlite3_open("cached.db", &reader), SQLITE_OK);
        bothRun(kSchema);
    }
    void TearDown() override {
        provider.releaseConnection(connection);
        sqlite3_close(plain);
        sqlite3_close(reader);
    }

    // The batch as plain text: one transaction, rolled back on a failure,
    // as the connector runs a batch on its own.
    ResultMsg plainRun(const std::string& batch) {
        ResultMsg result;
        sqlite3_exec(plain, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        result.code = sqlite3_exec(plain, batch.c_str(), nullptr, nullptr, nullptr);
        if (result.code != SQLITE_OK) {
            result.message = sqlite3_errmsg(plain);
            sqlite3_exec(plain, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
        }
        return result;
    }

    // Runs the batch both ways and expects the same outcome and the same files.
    ResultMsg bothRun(const std::string& batch) {
        ResultMsg cached = connection->executeSql(batch);
        ResultMsg expected = plainRun(batch);
        EXPECT_EQ(cached.code, expected.code) << batch;
        if (expected.code != 0) {
            EXPECT_EQ(cached.message, expected.message) << batch;
        }
        EXPECT_EQ(dump(reader), dump(plain)) << batch;
        return cached;
    }

    // How many times the cached insert with this parameter text has run.
    std::string cachedRuns(const std::string& parameterSql) {
        ResultMsg runs =
            connection->executeSql("select coalesce(sum(run), 0) from sqlite_stmt where sql = '" + parameterSql + "';");
        EXPECT_EQ(runs.code, 0) << runs.message;
        return runs.message;
    }

    ConnProviderSqlite provider{"cached.db"};
    ConnectionI* connection = nullptr;
    sqlite3* plain = nullptr;
    sqlite3* reader = nullptr;
};

std::string insertIntoEveryColumn(const std::string& literal) {
    return "insert into T(i,t,r,b,n) values(" + literal + "," + literal + "," + literal + "," + literal + "," +
           literal + ");";
}

TEST_F(InsertCacheTest, NumbersOfEveryFormStoreWhatTheirTextStores) {
    const char* const integers[] = {
        "0",
        "-0",
        "+0",
        "5",
        "+5",
        "-5",
        "007",
        "-007",
        "2147483648",
        "-2147483649",
        "123456789012345678",
        "9223372036854775807",
        "-9223372036854775807",
        "-9223372036854775808",
        "000000000000000000000000001",
        // Too large for 64 bits: SQLite reads these as reals.
        "9223372036854775808",
        "+9223372036854775808",
        "9223372036854775809",
        "-9223372036854775809",
        "18446744073709551616",
        "12345678901234567890123456789",
        "-99999999999999999999999999999999999999",
    };
    const char* const reals[] = {
        "0.0",
        "-0.0",
        "+0.0",
        "-.0",
        "1.5",
        "-1.5",
        "+1.5",
        ".5",
        "-.5",
        "5.",
        "-5.",
        "1e3",
        "1E3",
        "1e+3",
        "1e-3",
        "-1e-3",
        "1.e2",
        "0.1",
        "0.30000000000000004",
        "3.14159265358979323846264338327950288",
        "1.7976931348623157e308",
        "1.5e308",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "2.2250738585072014e-308",
        "123456789.987654321e-5",
        "000.0001",
        "9007199254740993.0",
        "1e22",
        "1e23",
    };
    const char* const others[] = {"NULL", "null", "NuLl", " null ", " 7 ", "\t-3\n", "\r\n12.25 "};
    std::string batch;
    int rows = 0;
    for (const auto& list : {std::vector<const char*>(std::begin(integers), std::end(integers)),
                             std::vector<const char*>(std::begin(reals), std::end(reals)),
                             std::vector<const char*>(std::begin(others), std::end(others))}) {
        for (const char* literal : list) {
            batch += insertIntoEveryColumn(literal);
            ++rows;
        }
    }
    EXPECT_EQ(bothRun(batch).code, 0);
    // Every row went through the cache: integers and NULLs bound as they are,
    // reals as the text SQLite converts.
    int cachedRows = 0;
    for (const std::string pattern : {"?,?,?,?,?",
                                      "CAST(? AS REAL),CAST(? AS REAL),CAST(? AS REAL),"
                                      "CAST(? AS REAL),CAST(? AS REAL)"}) {
        cachedRows += std::stoi(cachedRuns("insert into T(i,t,r,b,n) values(" + pattern + ")"));
    }
    EXPECT_EQ(cachedRows, rows);
}

TEST_F(InsertCacheTest, TextsStoreTheirCharactersWithQuotesUndone) {
    const std::string chinese = StringHelper::GBKToUTF8("一号泵 '北站'");
    std::string quotedChinese = "'";
    for (char c : chinese) {
        if (c == '\'') quotedChinese += '\'';
        quotedChinese += c;
    }
    quotedChinese += "'";
    const std::string texts[] = {
        "'O''Brien'",
        "''",
        "''''",
        "'a;b'",
        "'it''s ''quoted'''",
        "'line\nbreak'",
        "'  spaced  '",
        "'12'",
        "'-0'",
        "'1.50'",
        "' 5 '",
        "'1e400'",
        "'NULL'",
        "'--not a comment'",
        "'/* nor this */'",
        quotedChinese,
    };
    std::string batch;
    for (const std::string& text : texts) batch += insertIntoEveryColumn(text);
    EXPECT_EQ(bothRun(batch).code, 0);
    EXPECT_EQ(cachedRuns("insert into T(i,t,r,b,n) values(?,?,?,?,?)"), std::to_string(std::size(texts)) + ";");
}

TEST_F(InsertCacheTest, AFailingStatementInTheMiddleGivesTheSameCodeAndMessageAndKeepsNothing) {
    const std::string good = "insert into T(i,t,u) values(1,'a',1);insert into T(i,t,u) values(2,'b',2);";
    const std::string tail = "insert into T(i,t,u) values(4,'d',4);";
    const std::string failing[] = {
        "insert into T(i,t,u) values(3,'c',1);",    // unique
        "insert into T(i,s) values(3,NULL);",       // not null
        "insert into T(ID,i) values(1.5,3);",       // datatype mismatch in the row id
        "insert into T(ID,i) values('x',3);",       // same, from a text
        "insert into T(ID,i) values(1,3);",         // row id taken
        "insert into Missing(i) values(3);",        // no such table
        "insert into T(missing) values(3);",        // no such column
        "insert into T(i,t) values(3);",            // too few values
        "insert into T values(3);",                 // too few values for the table
        "insert into T(i) values(3,4);",            // too many
        "insert into T(i) values(3) garbage;",      // syntax error after a good start
        "insert into T(i) values('unterminated);",  // unrecognized token
        "insert into T(i) values(1e);",             // malformed number
        "insert into T(i) values(0x);",             // malformed hex
    };
    for (const std::string& bad : failing) {
        SCOPED_TRACE(bad);
        ResultMsg result = bothRun(good + bad + tail);
        EXPECT_NE(result.code, 0);
        EXPECT_EQ(dump(reader), std::vector<std::string>{});
    }
}

TEST_F(InsertCacheTest, StatementsOutsideTheCachedFormRunAsText) {
    const char* const batches[] = {
        "insert into T(i) values(0x10);insert into T(i) values(-0x10);",
        "insert into T(i) values(1+2);insert into T(i) values(-(5));insert into T(i) values(- 5);",
        "insert into \"T\"(i) values(1);insert into T(\"i\") values(2);insert into main.T(i) values(3);",
        "insert into T(i) values(1),(2);insert or replace into T(ID,i) values(1,9);",
        "insert /* c */ into T(i) values(1);insert into T(i) values(1 /* c */);insert into T(i) values(2)--c\n;",
        "INSERT INTO T(I,T) VALUES(1,'upper');Insert Into T (i , t) Values ( 2 , 'spaced' ) ;",
        "insert into T(i) values(x'00ff');insert into T(i) values(true);insert into T(i) values(- -5);",
        "insert into T(i) values(5)",  // no ";" at the end
    };
    for (const char* batch : batches) {
        SCOPED_TRACE(batch);
        EXPECT_EQ(bothRun(batch).code, 0);
    }
}

TEST_F(InsertCacheTest, CachedInsertsFollowSchemaChangesBetweenAndWithinBatches) {
    bothRun("insert into T(i,t) values(1,'1');");
    // The table named T changes under the cached statement: it must store
    // what the new table's affinities say, in a later batch and in the same one.
    bothRun("drop table T;create table T(i text, t integer);");
    bothRun("insert into T(i,t) values(1,'1');");
    bothRun(
        "insert into T(i,t) values(2,'2');alter table T add column z real;insert into T(i,t) values(3,'3');"
        "insert into T(i,t,z) values(4,'4',4);drop table T;create table T(i blob, t text);"
        "insert into T(i,t) values(5,5);");
    EXPECT_EQ(dump(reader), (std::vector<std::string>{"integer:5", "text:5"}));
    ResultMsg gone = bothRun("drop table T;insert into T(i,t) values(6,'6');");
    EXPECT_EQ(gone.message, "no such table: T");
}

TEST_F(InsertCacheTest, RowIdQueriesAfterCachedInsertsGiveTheLastId) {
    std::string batch;
    for (int k = 0; k < 20; ++k) {
        batch += "insert into T(i,t) values(" + std::to_string(k) + ",'" + std::to_string(k) + "');";
        batch += "select distinct last_insert_rowid() as rowid from T;";
    }
    ResultMsg result = bothRun(batch);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "20;");
    EXPECT_EQ(cachedRuns("select distinct last_insert_rowid() as rowid from T"), "20;");
}

}  // namespace
