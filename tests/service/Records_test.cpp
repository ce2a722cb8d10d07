#include <gtest/gtest.h>

#include <utility>

#include "VarnelSpace/Records.h"

using VarnelSpace::ITableData;

namespace {

// A record with entries inside and beyond its column count.
ITableData filled(const std::string& mark) {
    ITableData row;
    row.tableName = "T_" + mark;
    row.columnCount = 2;
    for (int j : {0, 1, 79}) {
        row.columnNames[j] = mark + "name" + std::to_string(j);
        row.columnTypes[j] = j + 1;
        row.columnValues[j] = mark + "value" + std::to_string(j);
    }
    return row;
}

void expectSame(const ITableData& got, const ITableData& want) {
    EXPECT_EQ(got.tableName, want.tableName);
    EXPECT_EQ(got.columnCount, want.columnCount);
    for (int j = 0; j < ITableData::kMaxColumns; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(got.columnNames[j], want.columnNames[j]);
        EXPECT_EQ(got.columnTypes[j], want.columnTypes[j]);
        EXPECT_EQ(got.columnValues[j], want.columnValues[j]);
    }
}

}  // namespace

TEST(ITableDataTest, CopiesHoldEveryEntryAndReplaceWhatWasThere) {
    const ITableData original = filled("a");
    ITableData copied(original);
    expectSame(copied, original);

    // Assigning over a record clears the entries the source leaves empty.
    ITableData other = filled("b");
    other.columnNames[5] = "only in b";
    other.columnValues[6] = "only in b";
    other.columnTypes[7] = 3;
    other = original;
    expectSame(other, original);

    ITableData moved(std::move(copied));
    expectSame(moved, original);
    ITableData empty;
    moved = empty;
    expectSame(moved, ITableData());
}
