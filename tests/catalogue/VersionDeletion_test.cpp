#include <gtest/gtest.h>

#include <functional>

#include "CatalogueFixture.h"
#include "support/ShortBusyTimeout.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;
using vnl::test::printedBy;
using vnl::test::quietly;
using vnl::test::Rows;

class VersionDeletionTest : public CatalogueTest {
protected:
    // Plant 1 (locked) owns Shared; Plant 2 (open) owns Own and links Shared;
    // Other 1 owns Elsewhere. Each table has one column named after it.
    void SetUp() override {
        CatalogueTest::SetUp();
        first = addModelVersion("Plant");
        shared = addTable(first.ID, "Shared");
        second = addModelVersion("Plant");
        linkTable(shared, second.ID);
        own = addTable(second.ID, "Own", 2);
        other = addModelVersion("Other");
        elsewhere = addTable(other.ID, "Elsewhere");
        for (int table : {shared, own, elsewhere}) {
            MTable t;
            catalogue->getMTableById(table, t);
            addTextColumn(table, t.Name + "Col", 1);
        }
    }

    // What every catalogue table holds, by name and pair of ids.
    Rows models() { return rows("select Name, Version from T_M_EntityModel order by ID"); }
    Rows tables() { return rows("select Name from T_M_EntityTable order by ID"); }
    Rows columns() { return rows("select Name from T_M_NormalColumn order by ID"); }
    Rows links() {
        return rows(
            "select M.Name || M.Version, T.Name from T_M_R_ModelTable L "
            "left join T_M_EntityModel M on M.ID = L.T_M_EntityModelID "
            "left join T_M_EntityTable T on T.ID = L.T_M_EntityTableID order by L.ID");
    }

    MEntityModel first, second, other;
    int shared = 0, own = 0, elsewhere = 0;
};

TEST_F(VersionDeletionTest, OpenVersionGoesWithItsOwnTablesAndLinks) {
    ResultMsg result = catalogue->delEntityModelById(second.ID);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(session->state(), 2);

    EXPECT_EQ(models(), (Rows{{"Plant", "1"}, {"Other", "1"}}));
    EXPECT_EQ(tables(), (Rows{{"Shared"}, {"Elsewhere"}}));
    EXPECT_EQ(columns(), (Rows{{"SharedCol"}, {"ElsewhereCol"}}));
    EXPECT_EQ(links(), (Rows{{"Plant1", "Shared"}, {"Other1", "Elsewhere"}}));

    // The freed number is given again.
    EXPECT_EQ(addModelVersion("Plant").Version, 2);
}

TEST_F(VersionDeletionTest, OpenVersionLeavesNoLinkWhateverTheNumberOfTables) {
    // The model row goes with the first link removal's commit; the later
    // tables' links must go all the same.
    Rows before[] = {models(), tables(), columns(), links()};
    for (int count : {1, 2, 3}) {
        for (bool byId : {true, false}) {
            const std::string name = "Solo" + std::to_string(count) + (byId ? "ById" : "ByVersion");
            SCOPED_TRACE(name);
            MEntityModel model = addModelVersion(name);
            for (int i = 0; i < count; ++i) addTextColumn(addTable(model.ID, name + std::to_string(i)), "C", 1);

            ResultMsg result =
                byId ? catalogue->delEntityModelById(model.ID) : catalogue->delEntityModelByVersion(1, name);
            EXPECT_EQ(result.code, 0) << result.message;
            EXPECT_EQ(result.message, "");
            Rows after[] = {models(), tables(), columns(), links()};
            for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
        }
    }
}

TEST_F(VersionDeletionTest, LockedVersionGoesButKeepsItsTables) {
    catalogue->lockEntityModelVersion(second.ID);
    EXPECT_EQ(catalogue->delEntityModelById(second.ID).code, 0);
    EXPECT_EQ(models(), (Rows{{"Plant", "1"}, {"Other", "1"}}));
    EXPECT_EQ(tables(), (Rows{{"Shared"}, {"Own"}, {"Elsewhere"}}));
    EXPECT_EQ(columns(), (Rows{{"SharedCol"}, {"OwnCol"}, {"ElsewhereCol"}}));
    // The links stay, now naming a version row that is gone.
    EXPECT_EQ(links(), (Rows{{"Plant1", "Shared"}, {"NULL", "Shared"}, {"NULL", "Own"}, {"Other1", "Elsewhere"}}));
}

TEST_F(VersionDeletionTest, ReleasedVersionIsRefusedByBothOperations) {
    catalogue->lockEntityModelVersion(second.ID);
    ASSERT_EQ(catalogue->releaseEntityModel(2, "Plant").code, 0);
    Rows before[] = {models(), tables(), columns(), links()};

    ResultMsg byId = catalogue->delEntityModelById(second.ID);
    EXPECT_EQ(byId.code, 1);
    EXPECT_EQ(byId.message, "该版本数据模型已经发布，不允许删除！");
    ResultMsg byVersion = catalogue->delEntityModelByVersion(2, "Plant");
    EXPECT_EQ(byVersion.code, 1);
    EXPECT_EQ(byVersion.message, "待删除数据模型已发布，不能删除！");

    EXPECT_EQ(session->state(), 2);
    Rows after[] = {models(), tables(), columns(), links()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
}

TEST_F(VersionDeletionTest, ByVersionAndNameMatchesQuotedAndChineseNames) {
    struct Case {
        const char* name;
        const char* utf8;
    };
    for (const Case& c : {Case{"O'Brien", "O'Brien"}, Case{"泵站模型", u8"泵站模型"}}) {
        SCOPED_TRACE(c.utf8);
        MEntityModel model = addModelVersion(c.name);
        int table = addTable(model.ID, "T");
        addTextColumn(table, "C", 1);

        ResultMsg result;
        std::string printed = printedBy([&] { result = catalogue->delEntityModelByVersion(1, c.name); });
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, "");
        std::string literal = c.utf8;
        if (literal == "O'Brien") literal = "O''Brien";
        const std::string t = std::to_string(table);
        EXPECT_EQ(printed, "delete from T_M_EntityModel  where version = 1 AND name = '" + literal +
                               "';delete from t_m_r_modeltable  where T_M_EntityTableID = " + t +
                               " and t_m_entitymodelID = " + std::to_string(model.ID) +
                               ";\ndelete from T_M_NormalColumn  where T_M_EntityTableID = " + t +
                               ";delete from T_M_EntityTable where ID = " + t + ";\n");
        EXPECT_EQ(rows("select count(*) from T_M_EntityModel where Name = '" + literal + "'"), (Rows{{"0"}}));
        EXPECT_EQ(rows("select count(*) from T_M_EntityTable where ID = " + t), (Rows{{"0"}}));
    }
    EXPECT_EQ(models(), (Rows{{"Plant", "1"}, {"Plant", "2"}, {"Other", "1"}}));
    EXPECT_EQ(columns(), (Rows{{"SharedCol"}, {"OwnCol"}, {"ElsewhereCol"}}));
}

TEST_F(VersionDeletionTest, MissingPairOrIdChangesNothing) {
    Rows before[] = {models(), tables(), columns(), links()};
    for (const ResultMsg& result :
         {catalogue->delEntityModelByVersion(3, "Plant"), catalogue->delEntityModelByVersion(1, "Nobody"),
          catalogue->delEntityModelById(other.ID + 100)}) {
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, "");
    }
    Rows after[] = {models(), tables(), columns(), links()};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
}

TEST_F(VersionDeletionTest, AFailedBatchIsReportedNotTheEmptyCommitAfterIt) {
    refuseRows("DELETE", "T_M_EntityTable", "refused");
    // Other: the table rows go in the last commit of the cascade.
    // Plant 2: they go with the next table's link removal, inside the cascade.
    struct Case {
        int version;
        const char* name;
        const char* messageStart;
    };
    for (const Case& c : {Case{1, "Other", ""}, Case{2, "Plant", "removeMTablefromEntityModel ERROR: "}}) {
        ResultMsg result = catalogue->delEntityModelByVersion(c.version, c.name);
        EXPECT_NE(result.code, 0) << c.name;
        EXPECT_EQ(result.message.rfind(c.messageStart, 0), 0u) << result.message;
        EXPECT_NE(result.message.find("refused"), std::string::npos) << result.message;
    }
    EXPECT_EQ(tables(), (Rows{{"Shared"}, {"Own"}, {"Elsewhere"}}));
}

// A read whose answer decides a refusal (released, locked, which versions
// link a table) fails when another connection holds the catalogue past the
// busy timeout while it runs. The deletion then ends with the read's failure
// and queues nothing, although the catalogue is free again right after.
TEST_F(VersionDeletionTest, FailedGuardReadEndsTheDeletionWithNothingQueued) {
    ASSERT_EQ(quietly([&] { return catalogue->releaseEntityModel(1, "Plant"); }).code, 0);
    struct Case {
        const char* operation;
        const char* heldQuery;  // the first query holding this text runs while the catalogue is held
        std::function<ResultMsg(MetaDataManager&)> run;
    };
    const Case cases[] = {
        {"delEntityModelById of a released version", "T_M_EntityModel where ID",
         [&](MetaDataManager& m) { return m.delEntityModelById(first.ID); }},
        {"delEntityModelByVersion of a released version", "T_M_EntityModel where Version",
         [&](MetaDataManager& m) { return m.delEntityModelByVersion(1, "Plant"); }},
        {"delMTableByEntityModelId of a released version", "T_M_EntityModel where ID",
         [&](MetaDataManager& m) { return m.delMTableByEntityModelId(first.ID); }},
        {"delMTableByIdFromEntityModel in a locked version", "T_M_EntityModel where ID",
         [&](MetaDataManager& m) { return m.delMTableByIdFromEntityModel(shared, first.ID); }},
        {"delMTableByIdFromEntityModel of a table another version links", "t_m_r_modeltable B",
         [&](MetaDataManager& m) { return m.delMTableByIdFromEntityModel(shared, second.ID); }},
    };
    vnl::test::ShortBusyTimeout shortTimeout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        expectFailedReadEndsIt(c.heldQuery, c.run);
    }
}
