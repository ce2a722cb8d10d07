/*
 * Runs the row queries of InstanceDataManager against a small model and checks the rows, the
 * printed SQL and the result code. SetUp builds the model and an instance of it, insert() and
 * fillX() commit rows, and each test then reads them back. The table form of a query takes its
 * columns from the manager's metadata cache, while the column form takes them from the caller.
 * Rows come back either appended to a list by getITableData or one at a time through the callback
 * of forEachITableData. The later tests hold the second way to the results of the first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/InstanceFixture.h"
#include "support/InstanceRecords.h"

using namespace VarnelSpace;
using vnl::test::columnOfKind;
using vnl::test::makeRow;
using vnl::test::quietly;
using vnl::test::StdoutCapture;

namespace {

// A query failing after its first row: SQLite hands out the row read before
// the failure; the server answers the whole query at once, so none.
struct LateFailure {
    std::string message;
    // How many rows reach the caller before the error: 1 on SQLite, where the row with ID 1 is
    // read first, and 0 on the server.
    size_t rowsBefore;
};
// Both texts come from abs() of the smallest 64-bit integer, whose positive counterpart does not
// fit the type.
LateFailure lateFailure() {
    return vnl::test::onTestServer() ? LateFailure{"ERROR:  bigint out of range", 0}
                                     : LateFailure{"integer overflow", 1};
}

}  // namespace

namespace {

// Holds one instance with three tables: T_X with typed columns, Bare_1 with no columns of its own
// and Blobby_1 with a kind 6 column.
class RowQueriesTest : public vnl::test::InstanceFixture {
protected:
    // The base SetUp runs first and the model is complete before useNewInstance; afterwards the
    // cache must hold the three tables added here.
    void SetUp() override {
        InstanceFixture::SetUp();
        int model = addModelVersion("Plant").ID;
        tx = addTable(model, "X", "T_X", 1);
        addColumn(tx, "Name", "Name", 2);
        addColumn(tx, "Version", "Version", 1);
        addColumn(tx, "Ratio", "Ratio", 3);
        addColumn(tx, "Curve", "Curve", 4);  // a blob column in the file; not of kind 6 in the cache
        addTable(model, "Bare", "Bare_1", 1);
        int blobby = addTable(model, "Blobby", "Blobby_1", 1);
        addColumn(blobby, "Label", "label", 2);
        addColumn(blobby, "Data", "data", 6);
        // A fatal assertion inside a helper only leaves that helper, so the macro is needed to end
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(useNewInstance("Plant", 1, "plant.db", 1));
        ASSERT_EQ(manager->metaDataCache.tableList.size(), 3u);
    }

    // addITableData only queues the statement and the commit runs it. Committing row by row gives
    // the rows of a new table the IDs 1, 2, 3 in call order, which the tests rely on.
    void insert(const ITableData& row) {
        manager->addITableData(row, 0);
        ASSERT_EQ(commitQuietly(session).code, 0);
    }

    // Gives ID 1 to O'Brien (version 3), ID 2 to Zed (version 1) and ID 3 to the Chinese name
    // (version 5). The blank ratio of the third row is stored as null and reads back as the text
    // of 0.0.
    void fillX() {
        insert(makeRow("T_X", {{"Name", 2, "O'Brien"}, {"Version", 1, "3"}, {"Ratio", 3, "2.5"}}));
        insert(makeRow("T_X", {{"Name", 2, "Zed"}, {"Version", 1, "1"}, {"Ratio", 3, "0.25"}}));
        insert(makeRow("T_X", {{"Name", 2, "数据"}, {"Version", 1, "5"}, {"Ratio", 3, ""}}));
    }

    // Runs the table form with standard output captured.
    ResultMsg queryTable(const std::string& table, std::list<IQueryCondition> conditions, std::list<ITableData>& rows,
                         IOrderClause* order, std::string* printed = nullptr) {
        return quietly([&] { return manager->getITableData(table, conditions, rows, order); }, printed);
    }

    // The selected columns of T_X in the table form: id, then the cache's order.
    std::vector<std::string> selectedOfX() {
        // The id is put in by hand because it is not among the cached columns. The rest is read
        // from the cache, so the tests do not depend on a fixed column order.
        std::vector<std::string> names{"id"};
        for (const MNormalColumn& c : manager->metaDataCache.columnList) {
            // The cache keeps the columns of all tables in one list, so the table id has to pick
            // out those of T_X.
            if (c.T_M_EntityTableID == tx) names.push_back(c.innerName);
        }
        return names;
    }

    // Model id of table X, set in SetUp and matched against T_M_EntityTableID.
    int tx = 0;
};

// The separator goes in front of a name once the text is no longer empty, so {"id", "Name"} gives
// "id, Name" with nothing trailing.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

// Version>2 keeps the rows with versions 3 and 5. Descending by name puts the Chinese name first,
// as its UTF-8 bytes sort after the letter O.
TEST_F(RowQueriesTest, TableFormSelectsTheIdAndEveryCachedColumn) {
    fillX();
    const std::vector<std::string> names = selectedOfX();
    ASSERT_EQ(names.size(), 5u);
    std::list<ITableData> rows;
    IOrderClause order{"desc", "Name"};
    std::string printed;
    ResultMsg result = queryTable("T_X", {{"Version", ">", "2", ""}}, rows, &order, &printed);
    EXPECT_EQ(result.code, 0) << result.message;
    // The parts of a condition are joined without spaces, so "Version", ">" and "2" become
    // Version>2. The whole text is compared, line breaks and double space included.
    EXPECT_EQ(printed, "\nSELECT " + joined(names) + " from T_X  where Version>2 order by Name desc\n\n");

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.front().tableName, "T_X");
    // The id plus the four cached columns.
    EXPECT_EQ(rows.front().columnCount, 5);
    EXPECT_EQ(std::vector<std::string>(rows.front().columnNames, rows.front().columnNames + 5), names);

    // Each value by its column: text as stored (UTF-8), unconverted; kind 4 reads nothing.
    const std::map<std::string, std::pair<int, std::vector<std::string>>> expected = {
        {"id", {1, {"3", "1"}}},
        {"Name", {2, {u8"数据", "O'Brien"}}},
        {"Version", {1, {"5", "3"}}},
        {"Ratio", {3, {StringHelper::doubleTostring(0.0), StringHelper::doubleTostring(2.5)}}},
        {"Curve", {4, {"", ""}}},
    };
    // r picks the expected value for the current row and j the column; the map is keyed by name
    // because the cache decides the column order.
    int r = 0;
    for (const ITableData& row : rows) {
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE(names[j]);
            // at() throws for a name the map lacks, so an unexpected column fails the test instead
            // of being skipped.
            const auto& [type, values] = expected.at(names[j]);
            EXPECT_EQ(row.columnTypes[j], type);
            EXPECT_EQ(row.columnValues[j], values[r]);
        }
        ++r;
    }
}

// The list starts with one blank record, seen as "earlier:" because its first value is empty. The
// first query adds ID 2; the second keeps versions between 0 and 4 and adds IDs 1 and 2, so ID 2
// appears twice.
TEST_F(RowQueriesTest, RowsAreAppendedBehindWhatTheListHolds) {
    fillX();
    std::list<ITableData> rows(1);
    rows.front().tableName = "earlier";
    IOrderClause byId{"asc", "id"};
    queryTable("T_X", {{"Name", "=", "'Zed'", ""}}, rows, &byId);
    // A connector stands behind its own condition, so the first carries " and " and the last must
    // be empty.
    queryTable("T_X", {{"Version", "<", "4", " and "}, {"Version", ">", "0", ""}}, rows, &byId);
    std::vector<std::string> seen;
    for (const ITableData& row : rows) seen.push_back(row.tableName + ":" + row.columnValues[0]);
    EXPECT_EQ(seen, (std::vector<std::string>{"earlier:", "T_X:2", "T_X:1", "T_X:2"}));
}

// The cache lookup is case sensitive: t_x is not found although T_X is there. The refusal comes
// before any SQL is printed and leaves the caller's list as it was.
TEST_F(RowQueriesTest, TableFormNeedsTheTableInTheCache) {
    std::list<ITableData> rows(1);
    std::string printed;
    ResultMsg result = queryTable("t_x", {}, rows, nullptr, &printed);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "元数据缓冲池未找到指定Table：t_x");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(rows.size(), 1u);
}

// With no conditions and a null order the statement ends after the table name. An empty table is a
// success with no rows, not an error.
TEST_F(RowQueriesTest, EmptyTablesAndTablesWithoutColumns) {
    std::list<ITableData> rows;
    std::string printed;
    ResultMsg result = queryTable("T_X", {}, rows, nullptr, &printed);
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(printed, "\nSELECT " + joined(selectedOfX()) + " from T_X\n\n");

    // A null ID leaves the numbering to the key column, so the two rows get 1 and 2.
    insert(makeRow("Bare_1", {{"ID", 1, "NULL"}}));
    insert(makeRow("Bare_1", {{"ID", 1, "NULL"}}));
    EXPECT_EQ(queryTable("Bare_1", {}, rows, nullptr).code, 0);
    ASSERT_EQ(rows.size(), 2u);
    // Bare_1 has no cached columns, so the id is the whole selection.
    EXPECT_EQ(rows.back().columnCount, 1);
    EXPECT_EQ(rows.back().columnNames[0], "id");
    EXPECT_EQ(rows.back().columnValues[0], "2");
}

// The first query succeeds on the empty table because the kind 6 column matters only once a row is
// being read.
TEST_F(RowQueriesTest, ABlobColumnStopsTheQueryOnlyWhenARowExists) {
    std::list<ITableData> rows;
    EXPECT_EQ(queryTable("Blobby_1", {}, rows, nullptr).code, 0);

    insert(makeRow("Blobby_1", {{"label", 2, "a"}}));
    insert(makeRow("Blobby_1", {{"label", 2, "b"}}));
    // One record already in the list makes a wrongly appended row show up as a size of 2.
    rows.resize(1);
    const char* thrown = nullptr;
    // What is thrown is a plain const char*, which a handler for std::exception would not catch.
    try {
        queryTable("Blobby_1", {}, rows, nullptr);
    } catch (const char* text) {
        thrown = text;
    }
    // This must be a fatal check, since the comparison after it needs a real string.
    ASSERT_NE(thrown, nullptr);
    EXPECT_STREQ(thrown, "Bolb 数据查询返回功能还未实现！");
    EXPECT_EQ(rows.size(), 1u);  // the row being read is not appended

    // Statement and result set were given back: the table can be dropped at once.
    ResultMsg dropped = manager->delTableInstance("Blobby_1");
    EXPECT_EQ(dropped.code, 0) << dropped.message;
}

// Ratio<1 finds only Zed with 0.25. The row with the null ratio does not match, because a
// comparison with null is not true in SQL, even though that ratio reads back as zero.
TEST_F(RowQueriesTest, ColumnFormReadsTheGivenColumnsWithoutTheCache) {
    fillX();
    insert(makeRow("Blobby_1", {{"label", 2, "only"}}));
    // A second manager on the same session, into whose cache the test loads nothing.
    InstanceDataManager plain(session, 0);
    std::list<ITableData> rows;
    StdoutCapture capture;
    capture.start();
    ResultMsg result = plain.getITableData("T_X", {columnOfKind("Version", 1), columnOfKind("Name", 2)},
                                           {{"Ratio", "<", "1", ""}}, rows, nullptr);
    // Unlike the table form, the column form prints no statement.
    EXPECT_EQ(capture.stop(), "");
    EXPECT_EQ(result.code, 0) << result.message;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().columnCount, 2);
    // Values follow the order of the given columns, here Version and then Name, and no id is put
    // in front.
    EXPECT_EQ(rows.front().columnValues[0], "1");
    EXPECT_EQ(rows.front().columnValues[1], "Zed");

    // Leaving the blob column out reads a table that has one.
    EXPECT_EQ(plain.getITableData("Blobby_1", {columnOfKind("label", 2)}, {}, rows, nullptr).code, 0);
    EXPECT_EQ(rows.back().columnValues[0], "only");
}

// The cases share one list, so a row added by any of them fails the check after the loop.
TEST_F(RowQueriesTest, FailingQueriesAddNothing) {
    fillX();
    std::list<ITableData> rows;
    IOrderClause blank;
    struct Case {
        std::string table;
        std::vector<MNormalColumn> columns;
        IOrderClause* order;
    };
    const std::vector<Case> cases = {
        {"T_Missing", {columnOfKind("Name", 2)}, nullptr},
        {"T_X", {columnOfKind("Nope", 2)}, nullptr},
        {"T_X", {columnOfKind("Name", 2)}, &blank},  // " order by  " is not SQL
    };
    for (const Case& c : cases) {
        ResultMsg result = manager->getITableData(c.table, c.columns, {}, rows, c.order);
        EXPECT_NE(result.code, 0);
        EXPECT_FALSE(result.message.empty());
    }
    EXPECT_TRUE(rows.empty());
}

TEST_F(RowQueriesTest, AFailureAfterSomeRowsIsReported) {
    fillX();
    // The selected "column" overflows on the second row: the rows read before
    // it stay, and the failure is the result rather than a short success.
    std::list<ITableData> rows;
    // The column name goes into the select as written, so an expression can stand in for a column.
    // The number is written as a subtraction because the digits of the smallest 64-bit integer,
    // taken without the sign, exceed the signed range.
    ResultMsg result = manager->getITableData(
        "T_X", {columnOfKind("case when ID = 2 then abs(-9223372036854775807 - 1) else ID end", 1)}, {}, rows, nullptr);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, lateFailure().message);
    ASSERT_EQ(rows.size(), lateFailure().rowsBefore);
    if (!rows.empty()) {
        EXPECT_EQ(rows.front().columnValues[0], "1");
    }
}

TEST_F(RowQueriesTest, SelectionsBeyondEightyColumnsAreRefused) {
    // Eighty columns fit a row.
    std::list<MNormalColumn> wide;
    std::vector<MNormalColumn> selection;
    ITableData row;
    row.tableName = "Wide";
    // The record is filled by index, so its count has to be set by hand.
    row.columnCount = 80;
    for (int i = 0; i < 80; ++i) {
        std::string name = "c" + std::to_string(i);
        wide.push_back(columnOfKind(name, 1));
        selection.push_back(columnOfKind(name, 1));
        row.columnNames[i] = name;
        row.columnTypes[i] = 1;
        row.columnValues[i] = std::to_string(i);
    }
    MTable table;
    table.innerName = "Wide";
    ASSERT_EQ(quietly([&] { return manager->addMTableInstance(table, wide); }).code, 0);
    insert(row);
    std::list<ITableData> rows;
    ASSERT_EQ(manager->getITableData("Wide", selection, {}, rows, nullptr).code, 0);
    ASSERT_EQ(rows.size(), 1u);
    // Index 79 is the last slot of an 80-column record.
    EXPECT_EQ(rows.front().columnValues[79], "79");

    // Selecting c0 twice is valid SQL, so it is the count of 81 that causes the refusal.
    selection.push_back(columnOfKind("c0", 1));
    ResultMsg refused = manager->getITableData("Wide", selection, {}, rows, nullptr);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.message.find("80"), std::string::npos) << refused.message;
    EXPECT_EQ(rows.size(), 1u);

    // The table form counts the id column too: 80 cached columns are 81 selected.
    MTable cached;
    // The table is put into the cache by hand; its ID only has to agree with the T_M_EntityTableID
    // given to the columns below.
    cached.ID = 500;
    cached.innerName = "Wide";
    manager->metaDataCache.tableList.push_back(cached);
    // Each column is copied, so setting its table id leaves the list in wide untouched.
    for (MNormalColumn column : wide) {
        column.T_M_EntityTableID = 500;
        manager->metaDataCache.columnList.push_back(column);
    }
    std::string printed;
    refused = queryTable("Wide", {}, rows, nullptr, &printed);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(rows.size(), 1u);
}

// A missing session gives code 0, so only the message tells it from a success. The check comes
// before the cache lookup, as the table form does not report an unknown table here.
TEST_F(RowQueriesTest, WithoutASessionNothingRuns) {
    InstanceDataManager detached(nullptr, 0);
    std::list<ITableData> rows;
    ResultMsg result = detached.getITableData("T_X", {}, rows, nullptr);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "_pSession = NULL !");
    result = detached.getITableData("T_X", {columnOfKind("Name", 2)}, {}, rows, nullptr);
    EXPECT_EQ(result.message, "_pSession = NULL !");
    EXPECT_TRUE(rows.empty());
}

namespace {

// What forEachITableData handed out, copied row by row.
struct Streamed {
    ResultMsg result;
    std::list<ITableData> rows;
    std::set<const ITableData*> records;  // the addresses the rows came in
};

// Calls run with a callback that copies each row, and returns the copies with the final result.
// With stopAfter 0 it reads to the end; with 2 it answers true after the first row (1 < 2) and
// false after the second.
template <typename Run>
Streamed stream(Run&& run, size_t stopAfter = 0) {
    Streamed out;
    out.result = run([&](const ITableData& row) {
        // The copy is needed because the same record may be filled again for the next row.
        out.rows.push_back(row);
        out.records.insert(&row);
        return stopAfter == 0 || out.rows.size() < stopAfter;
    });
    return out;
}

// The sizes are checked fatally first, so the second iterator cannot run past the end of want; the
// column counts likewise guard the index loop.
void expectSameRows(const std::list<ITableData>& got, const std::list<ITableData>& want) {
    ASSERT_EQ(got.size(), want.size());
    auto w = want.begin();
    for (const ITableData& row : got) {
        EXPECT_EQ(row.tableName, w->tableName);
        ASSERT_EQ(row.columnCount, w->columnCount);
        for (int j = 0; j < row.columnCount; ++j) {
            EXPECT_EQ(row.columnNames[j], w->columnNames[j]);
            EXPECT_EQ(row.columnTypes[j], w->columnTypes[j]);
            EXPECT_EQ(row.columnValues[j], w->columnValues[j]);
        }
        ++w;
    }
}

}  // namespace

// Each case is read once into a list and once through the callback, and both must give the same
// rows in the same order.
TEST_F(RowQueriesTest, TheRowReaderHandsOutWhatGetITableDataReturns) {
    fillX();
    insert(makeRow("Bare_1", {{"ID", 1, "NULL"}}));
    IOrderClause byNameDesc{"desc", "Name"};
    IOrderClause byId{"asc", "id"};
    struct Case {
        std::string table;
        std::vector<MNormalColumn> columns;  // empty: the table form
        std::list<IQueryCondition> conditions;
        IOrderClause* order;
    };
    const std::vector<Case> cases = {
        {"T_X", {}, {}, nullptr},
        {"T_X", {}, {{"Version", ">", "2", ""}}, &byNameDesc},
        {"T_X", {}, {{"Version", "<", "4", " and "}, {"Version", ">", "0", ""}}, &byId},
        {"T_X", {}, {{"Name", "=", "'nobody'", ""}}, nullptr},
        {"Bare_1", {}, {}, nullptr},
        {"T_X", {columnOfKind("Ratio", 3), columnOfKind("Name", 2), columnOfKind("Curve", 4)}, {}, &byId},
        {"Blobby_1", {columnOfKind("label", 2)}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + " " + std::to_string(c.columns.size()) + " columns, " +
                     std::to_string(c.conditions.size()) + " conditions");
        std::list<ITableData> listed;
        Streamed streamed;
        // A starting value other than empty proves that the capture really wrote to the string.
        std::string printed = "unset";
        if (c.columns.empty()) {
            ASSERT_EQ(queryTable(c.table, c.conditions, listed, c.order).code, 0);
            streamed = quietly(
                [&] {
                    return stream(
                        [&](auto onRow) { return manager->forEachITableData(c.table, c.conditions, c.order, onRow); });
                },
                &printed);
        } else {
            ASSERT_EQ(manager->getITableData(c.table, c.columns, c.conditions, listed, c.order).code, 0);
            streamed = quietly(
                [&] {
                    return stream([&](auto onRow) {
                        return manager->forEachITableData(c.table, c.columns, c.conditions, c.order, onRow);
                    });
                },
                &printed);
        }
        // forEachITableData prints nothing in either form, whereas the table form of getITableData
        // prints its SELECT.
        EXPECT_EQ(printed, "");
        EXPECT_EQ(streamed.result.code, 0) << streamed.result.message;
        expectSameRows(streamed.rows, listed);
        // The case that matches nobody delivers no row and so records no address; the others must
        // keep to a single one.
        EXPECT_LE(streamed.records.size(), 1u);  // one record, reused
    }
}

// T_X holds three rows and the callback declines after the second. Stopping early counts as a
// success with an empty message.
TEST_F(RowQueriesTest, TheRowReaderStopsWhenTold) {
    fillX();
    IOrderClause byId{"asc", "id"};
    Streamed streamed = stream(
        [&](auto onRow) { return manager->forEachITableData("T_X", {columnOfKind("id", 1)}, {}, &byId, onRow); }, 2);
    EXPECT_EQ(streamed.result.code, 0);
    EXPECT_EQ(streamed.result.message, "");
    ASSERT_EQ(streamed.rows.size(), 2u);
    EXPECT_EQ(streamed.rows.back().columnValues[0], "2");
    // The statement was given back: the table can be dropped at once.
    EXPECT_EQ(manager->delTableInstance("T_X").code, 0);
}

TEST_F(RowQueriesTest, TheRowReaderReportsAFailureAfterSomeRows) {
    fillX();
    Streamed streamed = stream([&](auto onRow) {
        return manager->forEachITableData(
            "T_X", {columnOfKind("case when ID = 2 then abs(-9223372036854775807 - 1) else ID end", 1)}, {}, nullptr,
            onRow);
    });
    EXPECT_EQ(streamed.result.code, 1);
    EXPECT_EQ(streamed.result.message, lateFailure().message);
    ASSERT_EQ(streamed.rows.size(), lateFailure().rowsBefore);
    if (!streamed.rows.empty()) {
        EXPECT_EQ(streamed.rows.front().columnValues[0], "1");
    }
}

// Where getITableData throws for a kind 6 column, the row reader returns code 1 with a message.
// The row inserted first shows that nothing is handed out even when there is one to read.
TEST_F(RowQueriesTest, TheRowReaderRefusesBlobColumnsAndWhatGetITableDataRefuses) {
    insert(makeRow("Blobby_1", {{"label", 2, "a"}}));
    std::vector<MNormalColumn> tooWide(81, columnOfKind("id", 1));
    InstanceDataManager detached(nullptr, 0);
    struct Case {
        std::string what;
        std::function<ResultMsg(const std::function<bool(const ITableData&)>&)> run;
        int code;
        // Only a part of the message is given, since it is searched for and not compared whole.
        std::string messageHas;
    };
    const std::vector<Case> cases = {
        {"blob, table form", [&](auto& onRow) { return manager->forEachITableData("Blobby_1", {}, nullptr, onRow); }, 1,
         "data"},
        {"blob, column form",
         [&](auto& onRow) {
             return manager->forEachITableData("Blobby_1", {columnOfKind("data", 6)}, {}, nullptr, onRow);
         },
         1, "getIBlobTableData"},
        {"not in the cache", [&](auto& onRow) { return manager->forEachITableData("t_x", {}, nullptr, onRow); }, 1,
         "元数据缓冲池未找到指定Table：t_x"},
        {"81 columns", [&](auto& onRow) { return manager->forEachITableData("T_X", tooWide, {}, nullptr, onRow); }, 1,
         "80"},
        {"no session", [&](auto& onRow) { return detached.forEachITableData("T_X", {}, nullptr, onRow); }, 0,
         "_pSession = NULL !"},
        {"failing query",
         [&](auto& onRow) {
             return manager->forEachITableData("T_Missing", {columnOfKind("a", 2)}, {}, nullptr, onRow);
         },
         1, "T_Missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Streamed streamed = stream(c.run);
        EXPECT_EQ(streamed.result.code, c.code);
        EXPECT_NE(streamed.result.message.find(c.messageHas), std::string::npos) << streamed.result.message;
        EXPECT_TRUE(streamed.rows.empty());
    }
}
