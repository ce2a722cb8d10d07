/*
 * Adds, numbers, locks, releases, updates and reads model versions, checking both the returned
 * code and message and the rows left behind. A model's versions share a name and count up from 1,
 * and the lock flag steers what is allowed: the highest version must be locked before the next is
 * added, a version must be locked before its release, and a locked one refuses updates. The server
 * tests add what happens when two sessions create the same version at once. The closing tests pin
 * the query texts and show what callers get back without statements or without a session.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "CatalogueFixture.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;
using vnl::test::printedBy;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

// Expected whenever a further version is asked for while the highest one is still open.
const char* kNotLockedYet = "最大版本号对应数据模型，未定版。不能继续添加新的数据模型。";

}  // namespace

// Shares one test body between the engines, which differ in the printed insert and in the
// expression that names a column's storage type.
class EntityModelsTest : public CatalogueTest {
protected:
    // The first version of a model is number 1, its id comes back in the
    // message and every field reads back; printedText is what the call
    // prints, typeOfType the engine's expression for the storage type of
    // the column Type.
    void expectFirstVersionReadsBack(const std::string& printedText, const std::string& typeOfType) {
        MEntityModel model;
        model.Name = "Plant";
        model.Type = 7;
        model.Description = "main plant";
        model.DisplayName = "Plant A";
        ResultMsg added;
        std::string printed = printedBy([&] { added = catalogue->addEntityModel(model); });
        EXPECT_EQ(printed, printedText);
        EXPECT_EQ(added.code, 0);
        // The call writes the number and the new id into the caller's record. Tables differ here:
        // their new id comes back in the message alone.
        EXPECT_EQ(model.Version, 1);
        ASSERT_GT(model.ID, 0);
        EXPECT_EQ(added.message, std::to_string(model.ID) + ";");

        // Type is a number in the record but goes into the insert in quotes, so the column stores
        // it as text. Reading it through the manager turns it back into the number 7.
        EXPECT_EQ(rows("select Name, Version, Type, " + typeOfType +
                       ", Description, isVersionLocked, isDeleted, isReleased, DisplayName from T_M_EntityModel"),
                  (Rows{{"Plant", "1", "7", "text", "main plant", "0", "0", "0", "Plant A"}}));

        MEntityModel byId;
        EXPECT_EQ(catalogue->getEntityModelByID(model.ID, byId).code, 0);
        EXPECT_EQ(byId.Type, 7);
        EXPECT_EQ(byId.Description, "main plant");
        EXPECT_EQ(byId.DisplayName, "Plant A");
        // Looking the model up by version and name must lead to the same row as its id does.
        MEntityModel byVersion;
        catalogue->getEntityModelByVersion(1, "Plant", byVersion);
        EXPECT_EQ(byVersion.ID, model.ID);
    }
};

using EntityModelsServerTest = vnl::test::ServerOnly<EntityModelsTest>;

// The insert gives no ID, so a select in the same batch fetches the one the engine assigned.
// typeof is the embedded engine's function for a value's storage type.
TEST_F(EntityModelsTest, FirstVersionGetsNumberOneAndTheNewIdInTheMessage) {
    expectFirstVersionReadsBack(
        "insert into T_M_EntityModel(ID,Name,Version,Type,Description,isVersionLocked,isDeleted,"
        "isReleased,DisplayName) values(NULL,'Plant',1,'7','main plant',0,0,0,'Plant A');select "
        "distinct last_insert_rowid() as rowid from T_M_EntityModel;\n",
        "typeof(Type)");
}

// RETURNING ID takes the place of the extra select, and pg_typeof that of typeof; rows and
// messages have to match the embedded engine's.
TEST_F(EntityModelsServerTest, FirstVersionGetsNumberOneAndTheNewIdInTheMessage) {
    expectFirstVersionReadsBack(
        "insert into T_M_EntityModel(ID,Name,Version,Type,Description,isVersionLocked,isDeleted,"
        "isReleased,DisplayName) values(NULL,'Plant',1,'7','main plant',0,0,0,'Plant A') RETURNING ID;\n",
        "pg_typeof(Type)");
}

// On the server several sessions write one catalogue, and one row per model
// name and version is kept by a unique index: a second row of a version is
// refused, and so is the call that would add it.
TEST_F(EntityModelsServerTest, ASecondRowOfOneVersionIsRefused) {
    addModelVersion("Plant");
    // Queued on the session directly, this insert goes around the manager's numbering and its
    // check for an open version, so only the unique index can stop the duplicate.
    session->addSqlStr("insert into T_M_EntityModel(Name, Version) values('Plant', 1);");
    const ResultMsg direct = quietly([&] { return session->commit(); });
    // 19 is the value of SQLITE_CONSTRAINT, so the server's unique violation reaches the caller
    // under the embedded engine's code.
    EXPECT_EQ(direct.code, 19);
    EXPECT_NE(direct.message.find("t_m_entitymodel_nameversion"), std::string::npos) << direct.message;

    // Another session has added version 1 of Pump in a transaction not yet
    // committed, which holds the catalogue's writer lock: this call reads
    // the highest number without that row and waits for the lock at its
    // insert. The other commits once the server shows this call waiting.
    VarnelSpace::VNLSession* second = nullptr;
    ASSERT_EQ(service.createSession(service.catalogPath(), second).code, 0);
    // Takes over the session that createSession handed out as a raw pointer, so it is destroyed
    // even when an assertion below leaves the test early.
    std::unique_ptr<VarnelSpace::VNLSession> other(second);
    ASSERT_EQ(other->connection()->beginTransaction(), 0);
    ASSERT_EQ(other->connection()
                  ->executeSql("insert into T_M_EntityModel(Name, Version, Description) values('Pump', 1, 'theirs');")
                  .code,
              0);
    // Shared by both threads, hence atomic. It ends the polling if the call returns without ever
    // waiting for the lock; otherwise the committer would loop for good and join would hang.
    std::atomic<bool> returned{false};
    std::thread committer([&] {
        // Counts lock requests not yet granted, narrowed by the hash of the current schema's name,
        // so that waits in catalogues kept in other schemas do not count.
        const std::string waiting =
            "select count(*) from pg_locks where locktype = 'advisory' and not granted and classid = 5624 "
            "and objid = hashtext(current_schema())::oid";
        // Asks every 5 ms until exactly one request is waiting. Committing earlier could let the
        // call see the other row while it reads the highest version, and then the insert would
        // never collide.
        while (!returned && vnl::test::queryOnServer(kFile, waiting) != Rows{{"1"}}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(other->connection()->commitTransaction(), 0);
    });
    MEntityModel mine;
    mine.Name = "Pump";
    mine.Description = "mine";
    // Runs on the test's own thread and blocks at the insert until the committer has committed.
    // The insert then meets version 1 of Pump and is refused.
    const ResultMsg refused = quietly([&] { return catalogue->addEntityModel(mine); });
    // Set before join, so that a committer still polling can leave its loop.
    returned = true;
    committer.join();
    EXPECT_EQ(refused.code, 19);
    EXPECT_NE(refused.message.find("(name, version)=(Pump, 1) already exists"), std::string::npos) << refused.message;
    // Number and id stay at 0, since a caller who saw them filled in would take the refused
    // version for a stored one.
    EXPECT_EQ(mine.Version, 0);
    EXPECT_EQ(mine.ID, 0);
    EXPECT_EQ(session->state(), 2);
    // The other session's row is the only one left, with its own description, so the refused call
    // neither added to it nor overwrote it.
    EXPECT_EQ(rows("select Version, Description from T_M_EntityModel where Name = 'Pump'"), (Rows{{"1", "theirs"}}));
}

TEST_F(EntityModelsTest, VersionNumberingAcrossLockUnlockAndRelease) {
    MEntityModel first = addModelVersion("Plant");

    // The highest version is open: no next version, and the record is untouched.
    MEntityModel refused;
    refused.Name = "Plant";
    // A value that numbering would not produce here, so the check below shows that a refused call
    // leaves the record alone.
    refused.Version = 42;
    ResultMsg result = catalogue->addEntityModel(refused);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, kNotLockedYet);
    EXPECT_EQ(refused.Version, 42);
    EXPECT_EQ(refused.ID, 0);

    ASSERT_EQ(catalogue->lockEntityModelVersion(first.ID).code, 0);
    MEntityModel second;
    second.Name = "Plant";
    ASSERT_EQ(catalogue->addEntityModel(second).code, 0);
    // The highest stored version is 1 and now locked, so the next number is 2.
    EXPECT_EQ(second.Version, 2);

    // Unlocking an older version does not matter; the open version 2 does.
    EXPECT_EQ(catalogue->unlockEntityModelVersion(first.ID).code, 0);
    MEntityModel third;
    third.Name = "Plant";
    EXPECT_EQ(catalogue->addEntityModel(third).message, kNotLockedYet);

    // Release is accepted only for a locked version, so the lock has to come first.
    ASSERT_EQ(catalogue->lockEntityModelVersion(second.ID).code, 0);
    ASSERT_EQ(catalogue->releaseEntityModel(2, "Plant").code, 0);
    // Unlocking a released version is accepted and keeps it released.
    EXPECT_EQ(catalogue->unlockEntityModelVersion(second.ID).code, 0);
    EXPECT_EQ(rows("select isVersionLocked, isReleased from T_M_EntityModel where ID = " + std::to_string(second.ID)),
              (Rows{{"0", "1"}}));
    // Version 2 is released but open again, and that is enough for a refusal: the lock flag counts
    // here, not the release flag.
    EXPECT_EQ(catalogue->addEntityModel(third).message, kNotLockedYet);
    ASSERT_EQ(catalogue->lockEntityModelVersion(second.ID).code, 0);
    // The same record was refused twice before and can be used again as it is. With version 2
    // locked it becomes number 3.
    ASSERT_EQ(catalogue->addEntityModel(third).code, 0);
    EXPECT_EQ(third.Version, 3);

    // Another name numbers on its own.
    EXPECT_EQ(addModelVersion("Other").Version, 1);
}

// A name with a quote would end an SQL string early unless it is doubled, and a Chinese name has
// to be converted between the host's encoding and UTF-8. Each step that searches by name is tried
// with both.
TEST_F(EntityModelsTest, NamesWithQuotesAndChineseAreFoundNumberedAndReleased) {
    struct Case {
        const char* name;        // as the host hands it in (GBK)
        const char* storedUtf8;  // as the file holds it
    };
    for (const Case& c : {Case{"O'Brien", "O'Brien"}, Case{"泵站模型", u8"泵站模型"}}) {
        SCOPED_TRACE(c.storedUtf8);
        MEntityModel first = addModelVersion(c.name);
        EXPECT_EQ(first.Version, 1);

        // Starts at -1, so the expected 1 can only come from the call.
        int maxVersion = -1;
        EXPECT_EQ(catalogue->getCurrMaxVersionNoFromDB(maxVersion, c.name).code, 0);
        EXPECT_EQ(maxVersion, 1);
        MEntityModel found;
        EXPECT_EQ(catalogue->getEntityModelByVersion(1, c.name, found).code, 0);
        EXPECT_EQ(found.ID, first.ID);
        // Records read from the catalogue carry the name in UTF-8, not in the encoding in which it
        // was passed in.
        EXPECT_EQ(found.Name, c.storedUtf8);

        // The name test of an update compares with the stored name.
        found.Name = c.name;
        // The update has to come before the next version is added, because that step locks version
        // 1 and a locked version refuses changes.
        found.Description = "changed";
        EXPECT_EQ(catalogue->updateEntityModel(found).code, 0);

        EXPECT_EQ(addModelVersion(c.name).Version, 2);  // locks version 1 first
        EXPECT_EQ(catalogue->isEntityModelVersionLocked(1, c.name).message, "locked!");
        EXPECT_EQ(catalogue->releaseEntityModel(1, c.name).code, 0);
        // Selects by ID because version 2 and the rows of the previous case are in the table as
        // well.
        EXPECT_EQ(rows("select Name, Version, Description, isReleased from T_M_EntityModel "
                       "where ID = " +
                       std::to_string(first.ID)),
                  (Rows{{c.storedUtf8, "1", "changed", "1"}}));
    }
}

// The code is the answer here and not an error: 1 means locked and 0 not locked. Version 9 has no
// row and gets the same answer as the open version 2, so a 0 does not prove that a version exists.
TEST_F(EntityModelsTest, LockFlagComesBackInTheCode) {
    MEntityModel locked = addModelVersion("Plant");
    addModelVersion("Plant");  // locks version 1, version 2 stays open
    struct Case {
        int version;
        int code;
        const char* message;
    };
    for (const Case& c : {Case{1, 1, "locked!"}, Case{2, 0, "not locked!"}, Case{9, 0, "not locked!"}}) {
        ResultMsg result = catalogue->isEntityModelVersionLocked(c.version, "Plant");
        EXPECT_EQ(result.code, c.code) << c.version;
        EXPECT_EQ(result.message, c.message) << c.version;
    }
    EXPECT_EQ(locked.Version, 1);
}

TEST_F(EntityModelsTest, LockAndReleaseRefusals) {
    MEntityModel model = addModelVersion("Plant");

    // Ids of 0 and below cannot belong to a stored record, so locking and unlocking both refuse
    // them with a message of their own.
    for (int id : {0, -3}) {
        for (ResultMsg result : {catalogue->lockEntityModelVersion(id), catalogue->unlockEntityModelVersion(id)}) {
            EXPECT_EQ(result.code, 1);
            EXPECT_EQ(result.message, "id <= 0 未保存EntityModel数据对象");
        }
    }
    // An id without a row is accepted and changes nothing.
    ResultMsg missing = catalogue->lockEntityModelVersion(model.ID + 100);
    EXPECT_EQ(missing.code, 0);
    EXPECT_EQ(missing.message, "");

    // The number itself is checked before the lock state, so 0 gets a different message from
    // version 5, which merely has no row.
    ResultMsg result = catalogue->releaseEntityModel(0, "Plant");
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "version <= 0 版本号不合理");
    // Both cases get the same message, so a caller cannot tell from it whether the version is open
    // or does not exist.
    for (int version : {1, 5}) {  // open, missing
        result = catalogue->releaseEntityModel(version, "Plant");
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.message, "此版本数据模型未定版，请定版后重新尝试发布!");
    }
    EXPECT_EQ(rows("select isVersionLocked, isReleased from T_M_EntityModel"), (Rows{{"0", "0"}}));

    catalogue->lockEntityModelVersion(model.ID);
    EXPECT_EQ(catalogue->releaseEntityModel(1, "Plant").code, 0);
    EXPECT_EQ(catalogue->releaseEntityModel(1, "Plant").code, 0);  // again: accepted
    // Releasing leaves the lock flag set, and the second release changes nothing.
    EXPECT_EQ(rows("select isVersionLocked, isReleased from T_M_EntityModel"), (Rows{{"1", "1"}}));
}

// A locked version is refused with the lock message. For an open one the name and type complaints
// are joined in that order, so one call can report both.
TEST_F(EntityModelsTest, UpdateChecksLockNameAndTypeInOrder) {
    MEntityModel model;
    model.Name = "Plant";
    model.Type = 7;
    ASSERT_EQ(catalogue->addEntityModel(model).code, 0);

    MEntityModel changed = model;
    changed.Description = "new text";
    changed.DisplayName = "Shown";
    // Accepted because only the description and the display name differ from the stored row; name,
    // version and type are the ones it was added with.
    EXPECT_EQ(catalogue->updateEntityModel(changed).code, 0);
    EXPECT_EQ(rows("select Description, DisplayName, Type from T_M_EntityModel"), (Rows{{"new text", "Shown", "7"}}));

    struct Case {
        const char* name;
        int version;
        int type;
        const char* message;
    };
    // Plant with type 8 fails on the type alone. Other, or version 2 of Plant, matches no row and
    // fails on the name. Next to an unknown name type 0 draws no complaint but 7 does, although 7
    // is the stored type; this fits a comparison with the row of the given name and version,
    // counted as type 0 when there is none.
    for (const Case& c : {
             Case{"Plant", 1, 8, "  数据模型的类型Type暂时不支持修改!"},
             Case{"Other", 1, 0, " 数据模型的名称name不能修改!"},
             Case{"Plant", 2, 0, " 数据模型的名称name不能修改!"},
             Case{"Other", 1, 7, " 数据模型的名称name不能修改!  数据模型的类型Type暂时不支持修改!"},
         }) {
        // Each attempt starts from the accepted record, so it keeps the stored row's ID and
        // nothing carries over from the case before.
        MEntityModel attempt = changed;
        attempt.Name = c.name;
        attempt.Version = c.version;
        attempt.Type = c.type;
        attempt.Description = "refused";
        ResultMsg result = catalogue->updateEntityModel(attempt);
        EXPECT_EQ(result.code, 1) << c.message;
        EXPECT_EQ(result.message, c.message);
    }

    // With the lock set, even the record accepted at the start is refused, and the message ends
    // with the version number.
    catalogue->lockEntityModelVersion(model.ID);
    ResultMsg locked = catalogue->updateEntityModel(changed);
    EXPECT_EQ(locked.code, 1);
    EXPECT_EQ(locked.message, " 该版本数据模型已定版，不能修改。 版本号：1");
    // The text of the accepted update is still there, so none of the attempts that carried
    // "refused" was written.
    EXPECT_EQ(rows("select Description from T_M_EntityModel"), (Rows{{"new text"}}));
}

TEST_F(EntityModelsTest, ListAppendsEveryRow) {
    addModelVersion("A");
    addModelVersion("B");
    // One entry is put in beforehand: the call must append the stored rows behind it and leave it
    // unchanged, giving three in all.
    std::list<MEntityModel> models(1);
    models.front().Name = "kept";
    EXPECT_EQ(catalogue->getEntityModelList(models).code, 0);
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models.front().Name, "kept");
    EXPECT_EQ(std::next(models.begin())->Name, "A");
    EXPECT_EQ(models.back().Name, "B");
}

TEST_F(EntityModelsTest, QueryAndUpdateTextsReachTheConnectorAsWritten) {
    MEntityModel model = addModelVersion("O'Brien");
    // Made after the version is stored, so the recorder holds just the four reads below, in the
    // order of the calls.
    MetaDataManager& recorded = recordingManager();

    std::list<MEntityModel> models;
    recorded.getEntityModelList(models);
    MEntityModel record;
    recorded.getEntityModelByID(model.ID, record);
    recorded.getEntityModelByVersion(1, "O'Brien", record);
    int maxVersion = 0;
    recorded.getCurrMaxVersionNoFromDB(maxVersion, "O'Brien");
    const std::string id = std::to_string(model.ID);
    // The quote in the name is doubled, so O'Brien appears as 'O''Brien' inside the SQL string.
    // The tab after SELECT and the blanks belong to the text too.
    EXPECT_EQ(recorder->queries, (std::vector<std::string>{
                                     "SELECT \tID,Name,Version,Type,Description, isVersionLocked,isDeleted,isReleased, "
                                     "DisplayName from T_M_EntityModel  ; ",
                                     "SELECT \tID,Name,Version,Type,Description,isVersionLocked,isDeleted,isReleased, "
                                     "DisplayName from T_M_EntityModel where ID = " +
                                         id + " ; ",
                                     "SELECT \tID,Name,Version,Type,Description,isVersionLocked,isDeleted,isReleased, "
                                     "DisplayName from T_M_EntityModel where Version = 1 and Name = 'O''Brien' ; ",
                                     "SELECT max(version) from T_M_EntityModel where name = 'O''Brien' ; "}));
    EXPECT_EQ(recorder->statementsMade, recorder->statementsReleased);

    EXPECT_EQ(printedBy([&] { catalogue->lockEntityModelVersion(model.ID); }),
              "UPDATE  T_M_EntityModel  SET isVersionLocked=1  where ID=" + id + ";\n");
    // Depends on the lock set just before: an open version would be refused and no update printed.
    // Release finds its row by version and name, while locking goes by ID.
    EXPECT_EQ(printedBy([&] { catalogue->releaseEntityModel(1, "O'Brien"); }),
              "UPDATE  T_M_EntityModel  SET isReleased=1  where version=1 and name='O''Brien';\n");
}

// Without statements nothing can be read, yet the reads return code 0 and no message. A caller who
// needs to know whether a row was found has to look at the record.
TEST_F(EntityModelsTest, WithoutStatementsReadsReportNothingAndTouchNothing) {
    MEntityModel model = addModelVersion("Plant");
    MetaDataManager& recorded = recordingManager();
    recorder->noStatements = true;

    MEntityModel record;
    record.Name = "mine";
    ResultMsg result = recorded.getEntityModelByID(model.ID, record);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(record.Name, "mine");
    int maxVersion = 9;
    recorded.getCurrMaxVersionNoFromDB(maxVersion, "Plant");
    // Unlike the record, the number is overwritten: 9 becomes 0, the value for no version at all.
    EXPECT_EQ(maxVersion, 0);
}

// Every operation on a manager without a session.
TEST(MetaDataManagerWithoutSession, ReportsItAndTouchesNothing) {
    MetaDataManager manager(nullptr);
    MEntityModel model;
    // The records and numbers get values of their own beforehand, so a call that cleared or filled
    // them would show up in the checks after the loop.
    model.Name = "kept";
    MTable table;
    table.Name = "kept";
    MNormalColumn column;
    column.Name = "kept";
    MFolder folder;
    folder.Version = 5;
    MMetaDataSet set;
    std::list<MEntityModel> models;
    std::list<MTable> tables;
    std::list<int> ids;
    std::list<MNormalColumn> columns;
    std::list<MFolder> folders;
    std::list<MTableOfFolder> placed;
    int maxVersion = 7;

    // All calls run while this list is being built, before the first result is checked. The ids
    // and versions passed are above 0, so no range check can answer in place of the session check.
    for (const ResultMsg& result : {manager.addEntityModel(model),
                                    manager.updateEntityModel(model),
                                    manager.getEntityModelList(models),
                                    manager.getEntityModelByID(1, model),
                                    manager.getEntityModelByVersion(1, "x", model),
                                    manager.getCurrMaxVersionNoFromDB(maxVersion, "x"),
                                    manager.isEntityModelVersionLocked(1, "x"),
                                    manager.lockEntityModelVersion(1),
                                    manager.unlockEntityModelVersion(1),
                                    manager.releaseEntityModel(1, "x"),
                                    manager.addMTable(table),
                                    manager.updateMTable(table),
                                    manager.getMTableById(1, table),
                                    manager.getMTableListByEntityModelId(1, tables),
                                    manager.getEntityModelIDListTableLinked(1, ids),
                                    manager.removeMTablefromEntityModel(1, 1),
                                    manager.delMTableByIdFromEntityModel(1, 1),
                                    manager.delMTableByEntityModelId(1),
                                    manager.addMNormalColumn(column),
                                    manager.updateMNormalColumn(column),
                                    manager.delMNormalColumnById(1, 1),
                                    manager.getMNormalColumnById(1, column),
                                    manager.getMNormalColumnListByTableId(1, columns),
                                    manager.getMNormalColumnListByEntityModelId(1, columns, 0),
                                    manager.getMetaDataByVersion(1, "x", set),
                                    manager.addMFolder(folder),
                                    manager.getMFolderById(1, folder),
                                    manager.getMFoldersFromEntityModel(1, folders),
                                    manager.delMFolder(1),
                                    manager.addMTableToMFolder(1, 1),
                                    manager.removeMTableFromMFolder(1, 1),
                                    manager.getMTablesFromMFolder(1, tables),
                                    manager.getMTablesFromEntityModel(1, placed),
                                    manager.delEntityModelById(1),
                                    manager.delEntityModelByVersion(1, "x")}) {
        // The code is 0 here as well, so only the message tells a manager without a session from a
        // call that worked.
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, "_pSession = NULL !");
    }
    EXPECT_EQ(model.Name, "kept");
    EXPECT_EQ(model.Version, 0);
    EXPECT_EQ(table.Name, "kept");
    EXPECT_EQ(column.Name, "kept");
    EXPECT_EQ(folder.Version, 5);
    // The 7 stays, whereas a manager with a session but without statements sets the number to 0:
    // the session check comes before the output is touched.
    EXPECT_EQ(maxVersion, 7);
    EXPECT_TRUE(models.empty() && tables.empty() && ids.empty() && columns.empty() && folders.empty() &&
                placed.empty() && set.tableList.empty());
}
