/*
 * Stores tables in the catalogue, rewrites, links, lists and deletes them through the manager,
 * then reads the rows back with plain SQL. A row in T_M_EntityTable names the model version that
 * owns the table, while rows in T_M_R_ModelTable link tables to the versions that use them, and
 * the tests follow how these two stay in step. Adding a table commits within the call, whereas
 * deleting a table that has a single link leaves the row deletes queued until the session commits.
 * Expected SQL texts are pinned too, in one form for the embedded engine and another for the
 * server.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CatalogueFixture.h"
#include "support/ShortBusyTimeout.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;
using vnl::test::idsOf;
using vnl::test::printedBy;
using vnl::test::Rows;

// Keeps the shared body of the two new-table tests. The stored rows must be the same on both
// engines and only the printed SQL differs, so each test hands in a function that builds its own
// text once the ids are known.
class CatalogueTablesTest : public CatalogueTest {
protected:
    // A new table gets the defaults and a link, and its id in the message;
    // printedText gives what the call prints (its insert, then the link's)
    // from the ids of the model and the table.
    void expectNewTableWithDefaultsAndLink(
        const std::function<std::string(const std::string& model, const std::string& table)>& printedText) {
        MEntityModel model = addModelVersion("Plant");
        MTable table;
        table.Name = "Pump";
        // Neither addVersion nor innerName is set on this record, so the stored values have to be
        // derived: addVersion 3 is taken from Version, and innerName becomes Name, an underscore
        // and Version, here Pump_3.
        table.Version = 3;
        table.T_M_EntityModelID = model.ID;
        table.countType = 4;
        ResultMsg added;
        // The result is assigned from inside the lambda because printedBy hands back the captured
        // text, not what the call returned.
        std::string printed = printedBy([&] { added = catalogue->addMTable(table); });
        ASSERT_EQ(added.code, 0);
        // The highest ID is the new row, as the catalogue holds no other table at this point. rows
        // gives text, so the id can go straight into the expected strings.
        const std::string id = rows("select max(ID) from T_M_EntityTable")[0][0];
        EXPECT_EQ(added.message, id + ";");
        const std::string modelId = std::to_string(model.ID);

        EXPECT_EQ(rows("select Name, Version, T_M_EntityModelID, IsDeleted, addVersion, delVersion, "
                       "innerName, countType from T_M_EntityTable"),
                  (Rows{{"Pump", "3", modelId, "0", "3", "0", "Pump_3", "4"}}));
        // Exactly one link is written, from the owning version to the new table, so an owned table
        // is also a linked one.
        EXPECT_EQ(rows("select T_M_EntityModelID, T_M_EntityTableID from T_M_R_ModelTable"), (Rows{{modelId, id}}));
        // The insert commits alone; the link is looked for, then written.
        EXPECT_EQ(printed, printedText(modelId, id));
    }
};

using CatalogueTablesServerTest = vnl::test::ServerOnly<CatalogueTablesTest>;

// The embedded engine learns the new id from a select of last_insert_rowid() sent in the same
// batch as the insert. Each batch ends with a line break in the printed text, so the two lines
// stand for two separate batches.
TEST_F(CatalogueTablesTest, NewTableGetsDefaultsALinkAndItsIdInTheMessage) {
    expectNewTableWithDefaultsAndLink([](const std::string& modelId, const std::string& id) {
        return "insert into T_M_EntityTable(ID,Name,Version,Description,T_M_EntityModelID,isDeleted,"
               "addVersion,delVersion,DisplayName,innerName,countType) values(NULL,'Pump',3,''," +
               modelId +
               ",0,3,0,'','Pump_3',4);select distinct last_insert_rowid() as rowid from "
               "T_M_EntityTable;\n"
               "insert into T_M_R_ModelTable(T_M_EntityModelID,T_M_EntityTableID) values(" +
               modelId + "," + id + ");select distinct last_insert_rowid() as rowid from T_M_R_ModelTable;\n";
    });
}

// The server returns the id from the insert itself through RETURNING ID, so no second select
// follows. Up to that ending both statements are the same as on the embedded engine.
TEST_F(CatalogueTablesServerTest, NewTableGetsDefaultsALinkAndItsIdInTheMessage) {
    expectNewTableWithDefaultsAndLink([](const std::string& modelId, const std::string& id) {
        return "insert into T_M_EntityTable(ID,Name,Version,Description,T_M_EntityModelID,isDeleted,"
               "addVersion,delVersion,DisplayName,innerName,countType) values(NULL,'Pump',3,''," +
               modelId +
               ",0,3,0,'','Pump_3',4) RETURNING ID;\n"
               "insert into T_M_R_ModelTable(T_M_EntityModelID,T_M_EntityTableID) values(" +
               modelId + "," + id + ") RETURNING ID;\n";
    });
}

// Covers only the insert branch: a rewrite stores innerName with its blanks, as the test after
// this one shows.
TEST_F(CatalogueTablesTest, InnerNameIsTrimmedAndDefaultsOnlyWhenBlank) {
    MEntityModel model = addModelVersion("Plant");
    struct Case {
        const char* innerName;
        int addVersion;
        const char* storedInner;
        const char* storedAdd;
    };
    // "  Tank_x  " loses its outer blanks and is kept. Three blanks trim to nothing and fall back
    // to Tank_2, just like the empty string. An addVersion of 0 or -1 is replaced by Version, here
    // 2, while the positive 5 stays.
    for (const Case& c :
         {Case{"  Tank_x  ", 0, "Tank_x", "2"}, Case{"   ", 5, "Tank_2", "5"}, Case{"", -1, "Tank_2", "2"}}) {
        MTable table;
        table.Name = "Tank";
        table.Version = 2;
        table.innerName = c.innerName;
        table.addVersion = c.addVersion;
        table.T_M_EntityModelID = model.ID;
        ResultMsg added = catalogue->addMTable(table);
        ASSERT_EQ(added.code, 0);
        // The message has the form of an id with a semicolon, which string2int turns into the
        // number. Selecting by ID is necessary, since the rows of earlier rounds stay in the table
        // and share name and version with this one.
        EXPECT_EQ(rows("select innerName, addVersion from T_M_EntityTable where ID = " +
                       std::to_string(StringHelper::string2int(added.message))),
                  (Rows{{c.storedInner, c.storedAdd}}));
    }
}

// addMTable chooses between insert and update by whether the record's ID names a stored row. This
// test takes the update branch first and the insert branch at its end.
TEST_F(CatalogueTablesTest, ExistingTableIsRewrittenAndLinkedOnce) {
    MEntityModel first = addModelVersion("Plant");
    MEntityModel second = addModelVersion("Plant");
    int tableId = addTable(first.ID, "Pump");

    MTable table;
    // Loading the row first gives the record its ID and its current values, so the fields not
    // changed below are written back as they were.
    catalogue->getMTableById(tableId, table);
    table.Description = "rewritten";
    table.innerName = "  kept as is ";
    table.T_M_EntityModelID = second.ID;
    // The first round updates the row and adds the link to the second version; the next one finds
    // that link and adds none. The message stays empty because no new id was given out.
    for (int call = 0; call < 2; ++call) {
        ResultMsg result = catalogue->addMTable(table);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, "");
    }
    // The row keeps its owner; updates write innerName unchanged.
    EXPECT_EQ(rows("select T_M_EntityModelID, Description, innerName from T_M_EntityTable"),
              (Rows{{std::to_string(first.ID), "rewritten", "  kept as is "}}));
    // In ID order the first link dates from addTable and the second from the loop. A third row
    // would mean that the repeated call had linked the table again.
    EXPECT_EQ(rows("select T_M_EntityModelID from T_M_R_ModelTable order by ID"),
              (Rows{{std::to_string(first.ID)}, {std::to_string(second.ID)}}));

    // An ID that names no row takes the insert branch.
    MTable unknown;
    unknown.ID = 999;
    unknown.Name = "New";
    unknown.T_M_EntityModelID = first.ID;
    ResultMsg inserted = catalogue->addMTable(unknown);
    EXPECT_EQ(inserted.code, 0);
    // The requested 999 is not kept: the insert writes NULL for the ID, so the engine picks the
    // number and the caller has to take it from the message.
    EXPECT_NE(StringHelper::string2int(inserted.message), 999);
}

// The link needs the id of the new row, so a refused insert has to end the call before the link is
// tried. The engine's own error text must come through in the message.
TEST_F(CatalogueTablesTest, FailedInsertWritesNoLink) {
    MEntityModel model = addModelVersion("Plant");
    refuseRows("INSERT", "T_M_EntityTable", "refused");
    MTable table;
    table.Name = "Pump";
    table.T_M_EntityModelID = model.ID;
    ResultMsg result = catalogue->addMTable(table);
    EXPECT_NE(result.code, 0);
    EXPECT_NE(result.message.find("refused"), std::string::npos) << result.message;
    EXPECT_TRUE(rows("select * from T_M_R_ModelTable").empty());
}

// A table and its link are committed one after the other. When the link's
// commit fails, what the call committed is taken back: a new table's row, or
// the values an existing table had. A retry then adds exactly one table.
TEST_F(CatalogueTablesTest, FailedLinkTakesBackWhatTheCallCommitted) {
    // Two versions are needed because the existing table is already linked to the first. Storing
    // it for the second calls for a new link row, and that insert is the step made to fail; for
    // the first version no link would be inserted.
    MEntityModel first = addModelVersion("Plant");
    MEntityModel second = addModelVersion("Plant");
    const int existing = addTable(first.ID, "Valve");
    // Both snapshots are ordered by ID, so the comparisons after each failure cover content and
    // row count without depending on the order in which the engine returns rows.
    const Rows before = rows("select ID, Name, Description, innerName from T_M_EntityTable order by ID");
    const Rows linksBefore = rows("select T_M_EntityModelID, T_M_EntityTableID from T_M_R_ModelTable order by ID");

    MTable added;
    added.Name = "Pump";
    added.T_M_EntityModelID = second.ID;
    MTable rewritten;
    catalogue->getMTableById(existing, rewritten);
    rewritten.Description = "rewritten";
    rewritten.T_M_EntityModelID = second.ID;
    // The two records take different ways back. The first has no ID, so its inserted row must be
    // deleted again; the second was loaded from the catalogue, so its old Description must be
    // restored.
    for (const MTable& table : {added, rewritten}) {
        SCOPED_TRACE(table.Name);
        refuseRows("INSERT", "T_M_R_ModelTable", "no link");
        ResultMsg failed = vnl::test::quietly([&] { return catalogue->addMTable(table); });
        EXPECT_EQ(failed.code, SQLITE_CONSTRAINT);
        EXPECT_NE(failed.message.find("no link"), std::string::npos) << failed.message;
        // The session must not stay in state 1, the one with statements waiting, or a later commit
        // could still write something of the failed call.
        EXPECT_EQ(session->state(), 2);
        EXPECT_EQ(rows("select ID, Name, Description, innerName from T_M_EntityTable order by ID"), before);
        EXPECT_EQ(rows("select T_M_EntityModelID, T_M_EntityTableID from T_M_R_ModelTable order by ID"), linksBefore);
        // The refusal is lifted in each round, so that the retries below can write their links.
        allowRows("T_M_R_ModelTable");
    }
    // The same records are used again. They are const here, so the failed calls cannot have put an
    // ID into them, and the first one takes the insert branch once more.
    for (const MTable& table : {added, rewritten}) {
        ResultMsg retried = vnl::test::quietly([&] { return catalogue->addMTable(table); });
        EXPECT_EQ(retried.code, 0) << retried.message;
    }
    // Valve comes first because it had the lower ID before the retries. One Pump row shows that
    // the failed attempt left no second copy behind.
    EXPECT_EQ(rows("select Name, Description from T_M_EntityTable order by ID"),
              (Rows{{"Valve", "rewritten"}, {"Pump", ""}}));
    EXPECT_EQ(rows("select T.Name from T_M_R_ModelTable L join T_M_EntityTable T on T.ID = L.T_M_EntityTableID "
                   "where L.T_M_EntityModelID = " +
                   std::to_string(second.ID) + " order by T.Name"),
              (Rows{{"Pump"}, {"Valve"}}));
}

// The same when the link's write meets another connection that holds the
// catalogue against writes past the busy (or lock) timeout and lets go
// before the row is taken back.
TEST_F(CatalogueTablesTest, LinkHeldUpPastTheBusyTimeoutLeavesNoTable) {
    MEntityModel model = addModelVersion("Plant");
    // Stays in scope until the test ends, so that the blocked call gives up soon instead of
    // waiting out the normal timeout.
    vnl::test::ShortBusyTimeout shortTimeout;
    vnl::test::SecondConnection holder(kFile, service);
    // A pointer, because the embedded case below swaps in the recording manager, whose hook
    // decides when the other connection holds and lets go.
    MetaDataManager* writer = catalogue.get();
    if (vnl::test::onTestServer()) {
        // Only the link's insert waits for the holder, which holds from now on.
        waitForHolder("T_M_R_ModelTable");
        holder.holdAgainstWrites();
    } else {
        // The holder holds from the link's batch on, and lets go for the next.
        writer = &recordingManager();
        // Runs before each batch of the call. The table's insert finds the catalogue free, the
        // link's insert finds it held and times out, and the batch that takes the row back comes
        // after letGo, so the undo can succeed.
        recorder->hooks.beforeBatch = [&](const std::string& sql) {
            if (sql.find("insert into T_M_R_ModelTable") != std::string::npos) {
                holder.holdAgainstWrites();
            } else {
                holder.letGo();
            }
        };
    }
    MTable table;
    table.Name = "Pump";
    table.T_M_EntityModelID = model.ID;
    ResultMsg failed = vnl::test::quietly([&] { return writer->addMTable(table); });
    // Both engines must report the wait that ran out with the same code, so callers need no
    // separate case for the server.
    EXPECT_EQ(failed.code, SQLITE_BUSY) << failed.message;
    EXPECT_EQ(rows("select count(*) from T_M_EntityTable"), (Rows{{"0"}}));

    // Without this the retry's link batch would make the holder hold again and fail in the same
    // way. The hook also refers to the local holder, which does not outlive the test body. On the
    // server no recorder was made.
    if (recorder) recorder->hooks.beforeBatch = nullptr;
    // On the server the holder has held since before the failed call, so the retry needs this
    // release.
    holder.letGo();
    ResultMsg retried = vnl::test::quietly([&] { return writer->addMTable(table); });
    EXPECT_EQ(retried.code, 0) << retried.message;
    EXPECT_EQ(rows("select T.Name from T_M_R_ModelTable L join T_M_EntityTable T on T.ID = L.T_M_EntityTableID"),
              (Rows{{"Pump"}}));
    // The join above shows linked tables only; this count would also reveal a leftover row without
    // a link.
    EXPECT_EQ(rows("select count(*) from T_M_EntityTable"), (Rows{{"1"}}));
}

// The list is built from two sources: first the live tables the version owns, then those reached
// through links. A table that is both owned and linked, such as Owned here, must appear once.
TEST_F(CatalogueTablesTest, ListHasOwnedLiveTablesThenLinkedOnes) {
    MEntityModel older = addModelVersion("Plant");
    MEntityModel model = addModelVersion("Plant");
    int shared = addTable(older.ID, "Shared");
    linkTable(shared, model.ID);
    int owned = addTable(model.ID, "Owned");
    MTable deleted;
    deleted.Name = "Gone";
    // The flag is stored as given and the link is written all the same, which gives an owned table
    // that the query for live tables leaves out.
    deleted.isDeleted = 1;
    deleted.T_M_EntityModelID = model.ID;
    int deletedId = StringHelper::string2int(catalogue->addMTable(deleted).message);

    // Starts with one default entry, seen as id 0 below, to show that the call appends to the
    // caller's list and does not clear it.
    std::list<MTable> tables(1);
    EXPECT_EQ(catalogue->getMTableListByEntityModelId(model.ID, tables).code, 0);
    // The deleted owned table is only there through its link, as linked tables are.
    EXPECT_EQ(idsOf(tables), (std::vector<int>{0, owned, shared, deletedId}));
    auto it = std::next(tables.begin());
    // Owned tables carry their version's id. The query for linked tables does not select that
    // column, so those entries keep -1, even the deleted one that this version owns.
    EXPECT_EQ(it->T_M_EntityModelID, model.ID);
    EXPECT_EQ((++it)->T_M_EntityModelID, -1);
    EXPECT_EQ(it->Name, "Shared");
    EXPECT_EQ((++it)->T_M_EntityModelID, -1);
    EXPECT_EQ(it->isDeleted, 1);

    ResultMsg removed = catalogue->removeMTablefromEntityModel(deletedId, model.ID);
    EXPECT_EQ(removed.code, 0);
    std::list<MTable> again;
    catalogue->getMTableListByEntityModelId(model.ID, again);
    EXPECT_EQ(idsOf(again), (std::vector<int>{owned, shared}));
    // Unlinking leaves the row; a pair without a link is no failure.
    EXPECT_EQ(rows("select count(*) from T_M_EntityTable where ID = " + std::to_string(deletedId)), (Rows{{"1"}}));
    EXPECT_EQ(catalogue->removeMTablefromEntityModel(deletedId, model.ID).code, 0);

    std::list<int> linkedTo;
    catalogue->getEntityModelIDListTableLinked(shared, linkedTo);
    EXPECT_EQ(linkedTo, (std::list<int>{older.ID, model.ID}));
}

TEST_F(CatalogueTablesTest, DeleteFromOneVersionUnlinksOrQueuesTheRows) {
    MEntityModel first = addModelVersion("Plant");
    MEntityModel second = addModelVersion("Plant");  // first is locked now
    // Opens the first version again so that no lock stands in the way while tables and columns are
    // set up, because adding the second version locked it.
    catalogue->unlockEntityModelVersion(first.ID);
    int shared = addTable(first.ID, "Shared");
    linkTable(shared, second.ID);
    int single = addTable(second.ID, "Single");
    addTextColumn(shared, "a", 1);
    addTextColumn(single, "b", 1);
    addTextColumn(single, "c", 1);

    // Linked into two versions: only the given version's link goes.
    EXPECT_EQ(catalogue->delMTableByIdFromEntityModel(shared, second.ID).code, 0);
    EXPECT_EQ(
        rows("select T_M_EntityModelID from T_M_R_ModelTable where T_M_EntityTableID = " + std::to_string(shared)),
        (Rows{{std::to_string(first.ID)}}));
    EXPECT_EQ(session->state(), 2);

    // Linked only here: the link goes at once, rows and columns at the next commit.
    EXPECT_EQ(catalogue->delMTableByIdFromEntityModel(single, second.ID).code, 0);
    EXPECT_EQ(session->state(), 1);
    // The columns are deleted before the table they belong to. Both statements wait together in
    // the session, so one commit carries them out.
    EXPECT_EQ(session->pendingSql(),
              "delete from T_M_NormalColumn  where T_M_EntityTableID = " + std::to_string(single) +
                  ";delete from T_M_EntityTable where ID = " + std::to_string(single) + ";");
    EXPECT_EQ(rows("select count(*) from T_M_R_ModelTable where T_M_EntityTableID = " + std::to_string(single)),
              (Rows{{"0"}}));
    // All three columns, one of Shared and two of Single, are still stored, since the queued
    // deletes have not run yet.
    EXPECT_EQ(rows("select count(*) from T_M_NormalColumn"), (Rows{{"3"}}));
    EXPECT_EQ(session->commit().code, 0);
    EXPECT_EQ(rows("select ID from T_M_EntityTable"), (Rows{{std::to_string(shared)}}));
    EXPECT_EQ(rows("select Name from T_M_NormalColumn"), (Rows{{"a"}}));
}

TEST_F(CatalogueTablesTest, DeleteRefusals) {
    MEntityModel model = addModelVersion("Plant");
    int tableId = addTable(model.ID, "Pump");

    // The id lies 50 above the only stored table, so it names no row, and the call stops there
    // although the version is open.
    ResultMsg result = catalogue->delMTableByIdFromEntityModel(tableId + 50, model.ID);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "该Table不存在!");

    // The lock also prepares the release further down, which is accepted only for a locked
    // version.
    catalogue->lockEntityModelVersion(model.ID);
    result = catalogue->delMTableByIdFromEntityModel(tableId, model.ID);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "该MTable所属数据模型已经定版，不允许删除Table!");
    // A locked version's tables are refused one by one; only the commit is reported.
    EXPECT_EQ(catalogue->delMTableByEntityModelId(model.ID).code, 0);
    EXPECT_EQ(session->state(), 2);

    catalogue->releaseEntityModel(1, "Plant");
    // A released version is refused as a whole with code 1, unlike the merely locked one above,
    // where the call returned 0 and still kept the table.
    result = catalogue->delMTableByEntityModelId(model.ID);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "该MTable所属数据模型已经发布，不允许删除Table!");
    EXPECT_EQ(rows("select count(*) from T_M_EntityTable"), (Rows{{"1"}}));
    EXPECT_EQ(rows("select count(*) from T_M_R_ModelTable"), (Rows{{"1"}}));
}

// Compares whole texts, spaces included, so any change to a query's wording has to be repeated
// here.
TEST_F(CatalogueTablesTest, QueryTextsReachTheConnectorAsWritten) {
    MEntityModel model = addModelVersion("Plant");
    int tableId = addTable(model.ID, "Pump");
    MetaDataManager& recorded = recordingManager();

    MTable table;
    recorded.getMTableById(tableId, table);
    std::list<MTable> tables;
    // This one call sends two queries, for owned and for linked tables, so three calls leave four
    // entries in the recorder. The setup ran before the recorder was made and does not show up.
    recorded.getMTableListByEntityModelId(model.ID, tables);
    std::list<int> ids;
    recorded.getEntityModelIDListTableLinked(tableId, ids);
    const std::string t = std::to_string(tableId);
    const std::string m = std::to_string(model.ID);
    EXPECT_EQ(recorder->queries,
              (std::vector<std::string>{
                  "SELECT ID,Name,Version,Description,T_M_EntityModelID,isDeleted,addVersion,delVersion, "
                  "DisplayName, innerName,countType  from T_M_EntityTable where id = " +
                      t + " ; ",
                  "SELECT ID,Name,Version,Description,T_M_EntityModelID,isDeleted,addVersion,delVersion,"
                  "DisplayName, innerName,countType from T_M_EntityTable where T_M_EntityModelID = " +
                      m + " and isDeleted=0; ",
                  "select A.ID, A.Name, A.Version, A.Description,  A.isDeleted, A.addVersion, A.delVersion, "
                  "A.DisplayName, A.innerName, A.countType  from t_m_entitytable A, t_m_r_modeltable B  "
                  "where A.ID = B.t_m_entitytableID and B.t_m_entitymodelID = " +
                      m + ";",
                  "select A.ID    from T_M_EntityModel A, t_m_r_modeltable B  where A.ID = "
                  "B.T_M_EntityModelID and B.T_M_EntityTableID = " +
                      t + ";"}));
    // Every statement made for a read has to be released again, or it would stay open on the
    // connection.
    EXPECT_EQ(recorder->statementsMade, recorder->statementsReleased);

    table.Description = "d";
    // The update does not mention T_M_EntityModelID, which is why a rewritten table keeps its
    // owner whatever the record says.
    EXPECT_EQ(printedBy([&] { catalogue->updateMTable(table); }),
              "UPDATE  T_M_EntityTable  SET Name='Pump',Version=1,Description='d',IsDeleted=0,"
              "addVersion=1,delVersion=0,DisplayName='',innerName='Pump_1',countType=0  where id = " +
                  t + ";\n");
    // The condition names both table and version, so links of the same table to other versions
    // stay.
    EXPECT_EQ(printedBy([&] { catalogue->removeMTablefromEntityModel(tableId, model.ID); }),
              "delete from t_m_r_modeltable  where T_M_EntityTableID = " + t + " and t_m_entitymodelID = " + m + ";\n");
}
