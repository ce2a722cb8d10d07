/*
 * Checks how the catalogue adds, lists, updates and deletes column records, comparing the records
 * read back as well as the exact SQL text sent. An add reaches the store at once, while an update
 * or delete waits on the fixture's session until commit, so those tests read both before and after
 * committing. buildThreeVersions fills the ids that listedPerVersion and the version tests share,
 * so it has to run first. Printed statements are captured through printedBy, and query texts
 * through the fixture's recording manager.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;
using vnl::test::idsOf;
using vnl::test::printedBy;
using vnl::test::Rows;

namespace {

// A column record with a distinct value in every field.
MNormalColumn fullColumn(int tableId) {
    // These values reappear as literals in the expected insert and UPDATE texts, so a change here
    // has to be carried over there. innerName and T_M_EntityModelID are left unset, because the
    // tests look at what the catalogue makes of them.
    MNormalColumn c;
    c.Name = "Flow";
    c.Version = 2;
    c.Description = "flow rate";
    c.DisplayName = "Flow (m3/h)";
    c.isDeleted = 0;
    c.addVersion = 2;
    c.delVersion = 0;
    // The quote makes escaping visible: the SQL text holds 'O''Brien', and the record reads back
    // with a single quote.
    c.DefaultValue = "O'Brien";
    c.DataType = 3;
    c.isIndex = 1;
    c.isOnly = 1;
    c.isAutoIncrement = 1;
    c.MaxLength = 12;
    c.MinLength = 2;
    c.NumLength = 11;
    c.NumPresision = 4;
    c.T_M_EntityViewID = 21;
    c.T_M_EntityTableID = tableId;
    c.isFindKey = 1;
    c.interfaceAttrType = 5;
    c.FkType = 6;
    c.FkTableID = 17;
    return c;
}

}  // namespace

class CatalogueColumnsTest : public CatalogueTest {
protected:
    // Three versions of one model, all linking one table with one column
    // added in version 2; version 3 stays open.
    void buildThreeVersions() {
        // Repeating the name gives the next version of the same model, so modelIds[0] to
        // modelIds[2] stand for versions 1 to 3.
        for (int i = 0; i < 3; ++i) modelIds[i] = addModelVersion("Plant").ID;
        // addTable links the table to the first version itself, so linkTable is needed just for
        // the other two.
        tableId = addTable(modelIds[0], "Pump");
        linkTable(tableId, modelIds[1]);
        linkTable(tableId, modelIds[2]);
        // addVersion 2 leaves version 1 as the one in which the column must not show.
        columnId = addTextColumn(tableId, "Flow", 2);
    }

    // Ids of the columns listed for each of the three versions.
    std::vector<std::vector<int>> listedPerVersion() {
        std::vector<std::vector<int>> listed;
        for (int modelId : modelIds) {
            // A fresh list per version is needed, because the call keeps the records a list
            // already holds.
            std::list<MNormalColumn> columns;
            // Filter 2 selects neither fallback query, so an empty result of the versioned query
            // stays empty. With 0 or 1, a second lookup by T_M_EntityModelID would run and blur
            // what is measured.
            EXPECT_EQ(catalogue->getMNormalColumnListByEntityModelId(modelId, columns, 2).code, 0);
            listed.push_back(idsOf(columns));
        }
        return listed;
    }

    // A column with every field set reads back as written; adding it
    // prints its insert, which ends with rowIdEnd.
    void expectAddedColumnReadsBack(const std::string& rowIdEnd) {
        MEntityModel model = addModelVersion("Plant");
        int table = addTable(model.ID, "Pump");
        MNormalColumn column = fullColumn(table);
        ResultMsg added;
        std::string printed = printedBy([&] { added = catalogue->addMNormalColumn(column); });
        ASSERT_EQ(added.code, 0);
        // The message is the new id followed by a semicolon, such as "7;". string2int takes the
        // number, and rebuilding the message from it shows that nothing else is in there.
        int id = StringHelper::string2int(added.message);
        EXPECT_EQ(added.message, std::to_string(id) + ";");
        // ID goes in as NULL so that the store assigns it, and T_M_EntityModelID is not in the
        // column list. rowIdEnd is the part that differs between the engines: how the new id is
        // fetched.
        EXPECT_EQ(printed,
                  "insert into T_M_NormalColumn(ID,Name,Version,Description,DefaultValue,DataType,isIndex,"
                  "isOnly,isAutoIncrement,MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,"
                  "T_M_EntityTableID,IsDeleted,addVersion,delVersion,DisplayName,innerName,IsFindKey,FkType,"
                  "FkTableID,interfaceAttrType) values(NULL,'Flow',2,'flow rate','O''Brien',3,1,1,1,12,2,11,"
                  "4,21," +
                      std::to_string(table) + ",0,2,0,'Flow (m3/h)','Flow_2',1,6,17,5)" + rowIdEnd);

        MNormalColumn read;
        EXPECT_EQ(catalogue->getMNormalColumnById(id, read).code, 0);
        MNormalColumn expected = column;
        expected.ID = id;
        expected.innerName = "Flow_2";   // default for a blank innerName
        expected.T_M_EntityModelID = 0;  // never written: NULL reads as 0
        EXPECT_EQ(read.Name, expected.Name);
        EXPECT_EQ(read.innerName, expected.innerName);
        EXPECT_EQ(read.DefaultValue, expected.DefaultValue);
        EXPECT_EQ(read.Description, expected.Description);
        EXPECT_EQ(read.DisplayName, expected.DisplayName);
        // Both vectors follow the same field order, so a field added to one needs its value at the
        // same place in the other.
        EXPECT_EQ(
            (std::vector<int>{read.ID,        read.Version,         read.DataType,         read.isIndex,
                              read.isOnly,    read.isAutoIncrement, read.MaxLength,        read.MinLength,
                              read.NumLength, read.NumPresision,    read.T_M_EntityViewID, read.T_M_EntityTableID,
                              read.isDeleted, read.addVersion,      read.delVersion,       read.T_M_EntityModelID,
                              read.isFindKey, read.FkType,          read.FkTableID,        read.interfaceAttrType}),
            (std::vector<int>{expected.ID, 2, 3, 1, 1, 1, 12, 2, 11, 4, 21, table, 0, 2, 0, 0, 1, 6, 17, 5}));
        // There is no where clause, so this has to run while the table holds a single row, ahead
        // of the second add. It also tells a stored NULL from a stored 0, which the record cannot
        // show.
        EXPECT_EQ(rows("select T_M_EntityModelID from T_M_NormalColumn"), (Rows{{"NULL"}}));

        // A given innerName replaces the default and loses its outer spaces on insert.
        column.innerName = "  flow_inner ";
        // The add runs while the query text is being built, so its row exists by the time the
        // select is sent.
        EXPECT_EQ(rows("select innerName from T_M_NormalColumn where ID = " +
                       std::to_string(StringHelper::string2int(catalogue->addMNormalColumn(column).message))),
                  (Rows{{"flow_inner"}}));
    }

    // Row ids of the model versions, with version 1 at index 0; zero until buildThreeVersions has
    // run.
    int modelIds[3] = {};
    int tableId = 0;
    int columnId = 0;
};

using CatalogueColumnsServerTest = vnl::test::ServerOnly<CatalogueColumnsTest>;

TEST_F(CatalogueColumnsTest, AddedColumnReadsBackWithEveryField) {
    // On a file, a second statement printed on the same line fetches the id.
    expectAddedColumnReadsBack(";select distinct last_insert_rowid() as rowid from T_M_NormalColumn;\n");
}

TEST_F(CatalogueColumnsServerTest, AddedColumnReadsBackWithEveryField) {
    // On the server the insert itself returns the id.
    expectAddedColumnReadsBack(" RETURNING ID;\n");
}

TEST_F(CatalogueColumnsTest, VersionRuleOverThreeVersions) {
    buildThreeVersions();
    // A version v lists a column when addVersion <= v and delVersion is 0 or greater than v. With
    // addVersion 2 and delVersion 0, version 1 fails (2 <= 1) while versions 2 and 3 pass.
    EXPECT_EQ(listedPerVersion(), (std::vector<std::vector<int>>{{}, {columnId}, {columnId}}));

    // Deleted in version 3: gone from 3 on, still in 2 (the row stays).
    EXPECT_EQ(catalogue->delMNormalColumnById(columnId, modelIds[2]).code, 0);
    // Queued only: reads still see the old row.
    EXPECT_EQ(listedPerVersion(), (std::vector<std::vector<int>>{{}, {columnId}, {columnId}}));
    ASSERT_EQ(session->commit().code, 0);
    EXPECT_EQ(rows("select delVersion from T_M_NormalColumn"), (Rows{{"3"}}));
    // With delVersion 3, version 2 still passes (3 > 2) and version 3 does not (3 > 3), so the
    // version named in the delete is the first one without the column.
    EXPECT_EQ(listedPerVersion(), (std::vector<std::vector<int>>{{}, {columnId}, {}}));

    // A model id without a row writes delVersion 0: live again from version 2.
    EXPECT_EQ(catalogue->delMNormalColumnById(columnId, 9999).code, 0);
    ASSERT_EQ(session->commit().code, 0);
    EXPECT_EQ(listedPerVersion(), (std::vector<std::vector<int>>{{}, {columnId}, {columnId}}));
}

TEST_F(CatalogueColumnsTest, DeleteRefusalsQueueNothing) {
    buildThreeVersions();
    // The test makes a single table, so this table id has no row. The column itself exists, which
    // takes the delete past the first check and on to the missing table.
    int orphan = addTextColumn(tableId + 40, "Orphan", 1);
    struct Case {
        int column;
        int model;
        const char* message;
    };
    // The first two cases name the open version 3, so that a finalised model cannot be what stops
    // them. The last one names version 1, which later versions have followed.
    for (const Case& c : {
             Case{columnId + 100, modelIds[2], "该nomalColumn不存在，无法删除！"},
             Case{orphan, modelIds[2], "所属Table不存在，无法保存！"},
             Case{columnId, modelIds[0], "该MNormalColumn所属数据模型已经定版，不允许删除NormalColumn!"},
         }) {
        ResultMsg result = catalogue->delMNormalColumnById(c.column, c.model);
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.message, c.message);
        // Checking inside the loop ties a wrongly queued change to the refusal that caused it.
        EXPECT_EQ(session->state(), 2) << c.message;
    }
}

TEST_F(CatalogueColumnsTest, UpdateIsQueuedUntilTheCommit) {
    MEntityModel model = addModelVersion("Plant");
    int table = addTable(model.ID, "Pump");
    MNormalColumn column = fullColumn(table);
    // The update finds its row by ID, so the id from the add has to be put into the record first.
    column.ID = StringHelper::string2int(catalogue->addMNormalColumn(column).message);
    column.Name = "Flux";
    column.innerName = " spaced ";
    column.delVersion = 4;

    ResultMsg queued = catalogue->updateMNormalColumn(column);
    EXPECT_EQ(queued.code, 0);
    // An add reports its id in the message; a queued update leaves it empty.
    EXPECT_EQ(queued.message, "");
    MNormalColumn before;
    catalogue->getMNormalColumnById(column.ID, before);
    EXPECT_EQ(before.Name, "Flow");

    const std::string id = std::to_string(column.ID);
    const std::string t = std::to_string(table);
    // The UPDATE is printed at the commit and writes the whole record, not just the three changed
    // fields, so a caller has to start from a fully filled one. T_M_EntityModelID is not among the
    // fields set.
    EXPECT_EQ(printedBy([&] { EXPECT_EQ(session->commit().code, 0); }),
              "UPDATE  T_M_NormalColumn  SET Name='Flux',Version=2,Description='flow rate',"
              "DefaultValue='O''Brien',DataType=3,isIndex=1,isOnly=1,isAutoIncrement=1,MaxLength=12,"
              "MinLength=2,NumLength=11,NumPresision=4,T_M_EntityViewID=21,T_M_EntityTableID=" +
                  t +
                  ",isDeleted=0,addVersion=2,delVersion=4,displayName='Flow (m3/h)',"
                  "innerName=' spaced ',isFindKey=1,FkType=6,FkTableID=17,interfaceAttrType=5  "
                  "where id=" +
                  id + ";\n");
    MNormalColumn after;
    catalogue->getMNormalColumnById(column.ID, after);
    EXPECT_EQ(after.Name, "Flux");
    // The update keeps the outer spaces that an insert trims.
    EXPECT_EQ(after.innerName, " spaced ");
    EXPECT_EQ(after.delVersion, 4);
}

TEST_F(CatalogueColumnsTest, FallbackRunsOnlyForAnEmptyList) {
    MEntityModel model = addModelVersion("Plant");  // no linked tables: the versioned query finds nothing
    const std::string m = std::to_string(model.ID);
    // Written straight to the file because addMNormalColumn leaves T_M_EntityModelID NULL, and the
    // fallback finds its rows by that column.
    vnl::test::execFile(kFile,
                        "insert into T_M_NormalColumn(Name, T_M_EntityModelID, isDeleted) values "
                        "('live', " +
                            m + ", 0), ('deleted', " + m + ", 1);");
    struct Case {
        int fallbackFilter;
        std::vector<std::string> names;
    };
    // Filter 0 leaves out rows flagged as deleted, 1 takes them too, and the other values tried, 2
    // and -1, give no fallback rows.
    for (const Case& c : {Case{0, {"live"}}, Case{1, {"live", "deleted"}}, Case{2, {}}, Case{-1, {}}}) {
        std::list<MNormalColumn> columns;
        EXPECT_EQ(catalogue->getMNormalColumnListByEntityModelId(model.ID, columns, c.fallbackFilter).code, 0);
        std::vector<std::string> names;
        for (const MNormalColumn& column : columns) names.push_back(column.Name);
        EXPECT_EQ(names, c.names) << c.fallbackFilter;
        if (!columns.empty()) {
            // The fallback selects T_M_EntityModelID, which the versioned query leaves out.
            EXPECT_EQ(columns.front().T_M_EntityModelID, model.ID);
        }
    }

    // A list that holds records already gets only the versioned query.
    MetaDataManager& recorded = recordingManager();
    // One blank record is enough to make the list non-empty and keep the fallback from running,
    // even with filter 0.
    std::list<MNormalColumn> held(1);
    recorded.getMNormalColumnListByEntityModelId(model.ID, held, 0);
    EXPECT_EQ(held.size(), 1u);
    ASSERT_EQ(recorder->queries.size(), 2u);  // the model row, the versioned query

    std::list<MNormalColumn> empty1, empty2;
    recorded.getMNormalColumnListByEntityModelId(model.ID, empty1, 0);
    recorded.getMNormalColumnListByEntityModelId(model.ID, empty2, 1);
    const std::string v = "1";
    // The two fallback queries share these first 24 column names. The 25th, interfaceAttrType, is
    // joined on below, because the texts differ in the space before it.
    const std::string columns25 =
        "SELECT \tID,Name,Version,Description,DefaultValue,DataType,isIndex,isOnly,isAutoIncrement,"
        "MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,T_M_EntityTableID,isDeleted,"
        "addVersion,delVersion, DisplayName, innerName,T_M_EntityModelID, isFindKey, FkType, FkTableID,";
    EXPECT_EQ(recorder->queries[1],
              " SELECT \tA.ID, A.Name, A.Version, A.Description, A.DefaultValue, A.DataType, A.isIndex,  "
              "A.isOnly, A.isAutoIncrement, A.MaxLength, A.MinLength, A.NumLength, A.NumPresision,  "
              "A.T_M_EntityViewID, A.T_M_EntityTableID, A.isDeleted, A.addVersion, A.delVersion,  "
              "A.DisplayName, A.innerName, A.isFindKey, A.FkType, A.FkTableID,A.interfaceAttrType  from "
              "T_M_NormalColumn A, T_M_R_MODELTABLE B  where B.T_M_EntityModelID = " +
                  m + "  and A.T_M_EntityTableID = B.T_M_EntityTableID and A.addVersion <= " + v +
                  "  and (( A.delVersion=0) or ( A.delVersion> " + v + ")) ; ");
    // The call with the held record sent 2 queries and the two calls with empty lists 3 each
    // (model row, versioned query, fallback), which makes 8. The fallbacks therefore sit at
    // indexes 4 and 7.
    ASSERT_EQ(recorder->queries.size(), 8u);
    EXPECT_EQ(recorder->queries[4], columns25 +
                                        " interfaceAttrType  from T_M_NormalColumn where "
                                        "T_M_EntityModelID = " +
                                        m + " and isDeleted = 0; ");
    EXPECT_EQ(recorder->queries[7], columns25 +
                                        "interfaceAttrType from T_M_NormalColumn where "
                                        "T_M_EntityModelID = " +
                                        m + " ; ");
}

TEST_F(CatalogueColumnsTest, TableListHasEveryColumnOfTheTable) {
    buildThreeVersions();
    // This column was added in version 1 and ended in version 2; with the flag set below, it would
    // fail both a version rule and a deleted filter.
    int deleted = addTextColumn(tableId, "Old", 1, 2);
    vnl::test::execFile(kFile, "update T_M_NormalColumn set isDeleted = 1 where ID = " + std::to_string(deleted));
    MetaDataManager& recorded = recordingManager();
    // The blank record's ID 0 leads the expected ids, which shows that the call appends to the
    // list.
    std::list<MNormalColumn> columns(1);
    MNormalColumn one;
    EXPECT_EQ(recorded.getMNormalColumnListByTableId(tableId, columns).code, 0);
    recorded.getMNormalColumnById(deleted, one);
    // The query has no ORDER BY, so this order is the one in which the store returns the rows.
    EXPECT_EQ(idsOf(columns), (std::vector<int>{0, columnId, deleted}));
    EXPECT_EQ(one.isDeleted, 1);
    // The two texts differ in small spacing, such as the tab after SELECT, so they are spelled out
    // separately.
    EXPECT_EQ(recorder->queries,
              (std::vector<std::string>{"SELECT \tID,Name,Version,Description,DefaultValue,DataType,isIndex,isOnly,"
                                        "isAutoIncrement,MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,"
                                        "T_M_EntityTableID,isDeleted,addVersion,delVersion, DisplayName, innerName,"
                                        "T_M_EntityModelID, isFindKey, FkType, FkTableID, interfaceAttrType from "
                                        "T_M_NormalColumn where T_M_EntityTableID = " +
                                            std::to_string(tableId) + " ; ",
                                        "SELECT ID,Name,Version,Description,DefaultValue,DataType,isIndex,isOnly,"
                                        "isAutoIncrement,MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,"
                                        "T_M_EntityTableID,isDeleted,addVersion,delVersion, DisplayName , innerName,"
                                        "T_M_EntityModelID, isFindKey, FkType, FkTableID, interfaceAttrType from "
                                        "T_M_NormalColumn where id = " +
                                            std::to_string(deleted) + " ; "}));
}
