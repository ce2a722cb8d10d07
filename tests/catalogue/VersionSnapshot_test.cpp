/*
 * Checks getMetaDataByVersion on a model named Plant that SetUp builds in two versions, the second
 * sharing a table with the first. The call looks up the version's row, then gathers tables and
 * columns for the ID in the caller's MMetaDataSet, adding to what the set already holds. The tests
 * cover versions that exist, one that does not, and queries made to fail.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CatalogueFixture.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;
using vnl::test::idsOf;

namespace {

// Column ids in ascending order: the joined query returns rows in the database's order.
std::vector<int> sortedIds(const std::list<MNormalColumn>& columns) {
    std::vector<int> ids = idsOf(columns);
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

class VersionSnapshotTest : public CatalogueTest {
protected:
    // Version 1 owns Base with columns Kept and Dropped (deleted in version
    // 2); version 2 links Base and owns Extra.
    void SetUp() override {
        CatalogueTest::SetUp();
        first = addModelVersion("Plant");
        base = addTable(first.ID, "Base");
        kept = addTextColumn(base, "Kept", 1);
        dropped = addTextColumn(base, "Dropped", 1, 2);
        second = addModelVersion("Plant");
        linkTable(base, second.ID);
        extra = addTable(second.ID, "Extra", 2);
        extraColumn = addTextColumn(extra, "More", 2);
    }

    MEntityModel first, second;
    int base = 0, kept = 0, dropped = 0, extra = 0, extraColumn = 0;
};

TEST_F(VersionSnapshotTest, GathersTheVersionRowItsTablesAndItsLiveColumns) {
    MMetaDataSet set;
    ResultMsg result = catalogue->getMetaDataByVersion(2, "Plant", set);
    EXPECT_EQ(result.code, 0);
    // Blank but not empty: the two spaces are separators that stay when no query has a message. A
    // failing version query puts its text before them, a failing column query after them.
    EXPECT_EQ(result.message, "  ");
    EXPECT_EQ(set.ID, -1);
    EXPECT_EQ(set.entityModel.ID, second.ID);
    EXPECT_EQ(set.entityModel.Version, 2);
    // Owned first, then the table linked from version 1.
    EXPECT_EQ(idsOf(set.tableList), (std::vector<int>{extra, base}));
    // Dropped is left out because it is deleted in version 2. The set for version 1 below still
    // holds it, and lacks Extra, which belongs to version 2.
    EXPECT_EQ(sortedIds(set.columnList), (std::vector<int>{kept, extraColumn}));

    MMetaDataSet older;
    catalogue->getMetaDataByVersion(1, "Plant", older);
    EXPECT_EQ(idsOf(older.tableList), (std::vector<int>{base}));
    EXPECT_EQ(sortedIds(older.columnList), (std::vector<int>{kept, dropped}));

    // A second call appends everything again.
    catalogue->getMetaDataByVersion(2, "Plant", set);
    EXPECT_EQ(idsOf(set.tableList), (std::vector<int>{extra, base, extra, base}));
    EXPECT_EQ(set.columnList.size(), 4u);
}

TEST_F(VersionSnapshotTest, MissingVersionKeepsTheCallersRecord) {
    MMetaDataSet set;
    set.entityModel.Description = "mine";
    // SetUp makes versions 1 and 2 only, so 7 finds no row. That is no error: the code stays 0 and
    // the record is left as the caller filled it.
    ResultMsg result = catalogue->getMetaDataByVersion(7, "Plant", set);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "  ");
    EXPECT_EQ(set.entityModel.Description, "mine");
    EXPECT_EQ(set.entityModel.ID, 0);
    EXPECT_TRUE(set.tableList.empty());
    EXPECT_TRUE(set.columnList.empty());
}

TEST_F(VersionSnapshotTest, FailedQueriesAddUpTheirCodesAndMessages) {
    MetaDataManager& recorded = recordingManager();
    struct Case {
        std::vector<std::string> failWhen;
        int code;
        const char* message;
    };
    for (const Case& c : {
             Case{{"where Version"}, 1, "boom  "},
             Case{{"T_M_NormalColumn"}, 1, "  boom"},
             Case{{"where Version", "T_M_NormalColumn"}, 2, "boom  boom"},
         }) {
        // Queries whose text contains one of these pieces fail with code 1. With both pieces set
        // the codes give 1 + 1 = 2, a sum and not the first error.
        recorder->failWhen = c.failWhen;
        MMetaDataSet set;
        ResultMsg result = recorded.getMetaDataByVersion(2, "Plant", set);
        EXPECT_EQ(result.code, c.code) << c.message;
        EXPECT_EQ(result.message, c.message);
    }

    // The other calls still run, for the ID the set held.
    recorder->failWhen = {"where Version"};
    MMetaDataSet set;
    set.entityModel.ID = second.ID;
    recorded.getMetaDataByVersion(2, "Plant", set);
    EXPECT_EQ(idsOf(set.tableList), (std::vector<int>{extra, base}));
    EXPECT_EQ(sortedIds(set.columnList), (std::vector<int>{kept, extraColumn}));
}
