#include <gtest/gtest.h>

#include "CatalogueFixture.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;
using vnl::test::idsOf;
using vnl::test::printedBy;
using vnl::test::Rows;

class FoldersTest : public CatalogueTest {
protected:
    int addFolder(const std::string& name, int modelId, int parent = -1) {
        MFolder folder;
        folder.Name = name;
        folder.Description = name + " folder";
        folder.folderType = 3;
        folder.T_M_FolderID = parent;
        folder.T_M_EntityModelID = modelId;
        ResultMsg added = catalogue->addMFolder(folder);
        EXPECT_EQ(added.code, 0) << added.message;
        return StringHelper::string2int(added.message);
    }
};

TEST_F(FoldersTest, AddedFolderReadsBackAndReplacesTheWholeRecord) {
    MEntityModel model = addModelVersion("Plant");
    int folderId = addFolder("Pumps", model.ID);
    ASSERT_GT(folderId, 0);
    EXPECT_EQ(rows("select Name, Description, folderType, T_M_FolderID, T_M_EntityModelID from T_M_Folder"),
              (Rows{{"Pumps", "Pumps folder", "3", "-1", std::to_string(model.ID)}}));

    MFolder folder;
    folder.Version = 5;
    folder.DisplayName = "mine";
    EXPECT_EQ(catalogue->getMFolderById(folderId, folder).code, 0);
    EXPECT_EQ(folder.ID, folderId);
    EXPECT_EQ(folder.Name, "Pumps");
    EXPECT_EQ(folder.Description, "Pumps folder");
    EXPECT_EQ(folder.folderType, 3);
    EXPECT_EQ(folder.T_M_FolderID, -1);
    EXPECT_EQ(folder.T_M_EntityModelID, model.ID);
    EXPECT_EQ(folder.Version, 0);
    EXPECT_EQ(folder.DisplayName, "");

    MFolder untouched;
    untouched.Version = 5;
    catalogue->getMFolderById(folderId + 10, untouched);
    EXPECT_EQ(untouched.Version, 5);
    EXPECT_EQ(untouched.ID, 0);
}

TEST_F(FoldersTest, ListsAppendToTheCallersList) {
    MEntityModel model = addModelVersion("Plant");
    MEntityModel other = addModelVersion("Other");
    int a = addFolder("A", model.ID);
    int b = addFolder("B", model.ID, a);
    addFolder("C", other.ID);

    std::list<MFolder> folders(1);
    EXPECT_EQ(catalogue->getMFoldersFromEntityModel(model.ID, folders).code, 0);
    EXPECT_EQ(idsOf(folders), (std::vector<int>{0, a, b}));
    EXPECT_EQ(folders.back().T_M_FolderID, a);
}

TEST_F(FoldersTest, PlacingTwiceListsTwiceAndOneRemovalTakesBoth) {
    MEntityModel model = addModelVersion("Plant");
    MEntityModel other = addModelVersion("Other");
    int folderId = addFolder("Pumps", model.ID);
    int pump = addTable(model.ID, "Pump");
    int foreign = addTable(other.ID, "Foreign");  // placed in this model's folder all the same

    for (int table : {pump, pump, foreign}) {
        ResultMsg placed = catalogue->addMTableToMFolder(table, folderId);
        EXPECT_EQ(placed.code, 0);
        EXPECT_EQ(placed.message, rows("select max(ID) from T_M_R_FolderTable")[0][0] + ";");
    }
    std::list<MTable> tables(1);
    EXPECT_EQ(catalogue->getMTablesFromMFolder(folderId, tables).code, 0);
    EXPECT_EQ(idsOf(tables), (std::vector<int>{0, pump, pump, foreign}));
    EXPECT_EQ(tables.back().T_M_EntityModelID, other.ID);
    EXPECT_EQ(tables.back().innerName, "Foreign_1");

    std::list<MTableOfFolder> placed(1);
    EXPECT_EQ(catalogue->getMTablesFromEntityModel(model.ID, placed).code, 0);
    EXPECT_EQ(idsOf(placed), (std::vector<int>{0, pump, pump, foreign}));
    EXPECT_EQ(placed.back().T_M_FolderID, folderId);
    EXPECT_EQ(placed.back().Name, "Foreign");

    EXPECT_EQ(catalogue->removeMTableFromMFolder(pump, folderId).code, 0);
    EXPECT_EQ(rows("select T_M_EntityTableID from T_M_R_FolderTable"), (Rows{{std::to_string(foreign)}}));
    ResultMsg none = catalogue->removeMTableFromMFolder(pump, folderId);
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.message, "");
}

TEST_F(FoldersTest, DeletingAFolderTakesItsPlacementsInOneCommit) {
    MEntityModel model = addModelVersion("Plant");
    int folderId = addFolder("Pumps", model.ID);
    int child = addFolder("Child", model.ID, folderId);
    int pump = addTable(model.ID, "Pump");
    catalogue->addMTableToMFolder(pump, folderId);
    catalogue->addMTableToMFolder(pump, child);

    ResultMsg result;
    std::string printed = printedBy([&] { result = catalogue->delMFolder(folderId); });
    EXPECT_EQ(result.code, 0);
    const std::string f = std::to_string(folderId);
    EXPECT_EQ(printed, "delete from T_M_R_FolderTable  where T_M_FolderID = " + f +
                           ";delete from T_M_Folder where ID = " + f + ";\n");
    EXPECT_EQ(rows("select ID, T_M_FolderID from T_M_Folder"), (Rows{{std::to_string(child), f}}));
    EXPECT_EQ(rows("select T_M_FolderID from T_M_R_FolderTable"), (Rows{{std::to_string(child)}}));
    EXPECT_EQ(rows("select count(*) from T_M_EntityTable"), (Rows{{"1"}}));
}

TEST_F(FoldersTest, PlacingRefusesAMissingTableBeforeAMissingFolder) {
    MEntityModel model = addModelVersion("Plant");
    int folderId = addFolder("Pumps", model.ID);
    int pump = addTable(model.ID, "Pump");
    MetaDataManager& recorded = recordingManager();

    ResultMsg result = recorded.addMTableToMFolder(pump + 10, folderId + 10);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, " tableId 不合理，不存在对应MTable元数据!");
    ASSERT_EQ(recorder->queries.size(), 1u);  // the folder was not read

    result = recorded.addMTableToMFolder(pump, folderId + 10);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, " folderId 不合理，不存在对应MFolder元数据!");
    EXPECT_TRUE(rows("select * from T_M_R_FolderTable").empty());
    EXPECT_EQ(spySession->state(), 2);

    ASSERT_EQ(recorder->queries.size(), 3u);
    EXPECT_EQ(recorder->queries[2],
              "SELECT \tID,Name,Description,folderType,T_M_FolderID, T_M_EntityModelID from T_M_Folder  "
              "where  ID = " +
                  std::to_string(folderId + 10) + " ;");
}

TEST_F(FoldersTest, QueryTextsReachTheConnectorAsWritten) {
    MetaDataManager& recorded = recordingManager();
    std::list<MFolder> folders;
    std::list<MTable> tables;
    std::list<MTableOfFolder> placed;
    recorded.getMFoldersFromEntityModel(4, folders);
    recorded.getMTablesFromMFolder(5, tables);
    recorded.getMTablesFromEntityModel(6, placed);
    EXPECT_EQ(recorder->queries,
              (std::vector<std::string>{
                  "SELECT \tID,Name,Description,folderType,T_M_FolderID, T_M_EntityModelID from T_M_Folder  "
                  "where  T_M_EntityModelID = 4 ;",
                  "SELECT \tA.ID,A.Name,A.Version,A.Description,A.T_M_EntityModelID,A.isDeleted,A.addVersion,"
                  "A.delVersion, A.DisplayName, A.innerName,A.countType  from T_M_EntityTable A, "
                  "T_M_R_FolderTable B   where  A.ID = B.T_M_EntityTableID and B.T_M_FolderID = 5 ;",
                  "SELECT \tA.ID,A.Name,A.Version,A.Description,A.T_M_EntityModelID,A.isDeleted,A.addVersion,"
                  "A.delVersion, A.DisplayName, A.innerName,A.countType, C.ID  from T_M_EntityTable A, "
                  "T_M_R_FolderTable B , T_M_Folder C  where  A.ID = B.T_M_EntityTableID and "
                  "B.T_M_FolderID = C.ID and C.T_M_EntityModelID = 6 ;"}));
}
