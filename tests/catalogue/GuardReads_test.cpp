// A catalogue write whose refusal rests on a read (the row exists, the
// version is locked, the table is linked, the highest version number) ends
// with the read's code and message when another connection holds the
// catalogue past the busy timeout during that read: nothing is queued or
// committed, although the catalogue is free again right after.

#include <gtest/gtest.h>

#include <functional>

#include "CatalogueFixture.h"
#include "support/ShortBusyTimeout.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

class GuardReadsTest : public CatalogueTest {
protected:
    // Plant 1 (locked) owns Pump with the column Speed and the folder
    // Station; Plant 2 is open.
    void SetUp() override {
        CatalogueTest::SetUp();
        locked = addModelVersion("Plant");
        open = addModelVersion("Plant");
        pump = addTable(locked.ID, "Pump");
        speed = addTextColumn(pump, "Speed", 1);
        MFolder station;
        station.Name = "Station";
        station.T_M_EntityModelID = locked.ID;
        folder = StringHelper::string2int(quietly([&] { return catalogue->addMFolder(station); }).message);
        ASSERT_GT(folder, 0);
    }

    MEntityModel locked, open;
    int pump = 0, speed = 0, folder = 0;
};

TEST_F(GuardReadsTest, AFailedGuardReadIsTheAnswerAndNothingIsWritten) {
    MTable pumpRecord;
    catalogue->getMTableById(pump, pumpRecord);
    MEntityModel nextPlant;
    nextPlant.Name = "Plant";
    MEntityModel lockedRewritten = locked;
    lockedRewritten.Description = "rewritten";
    struct Case {
        const char* operation;
        const char* heldQuery;
        std::function<ResultMsg(MetaDataManager&)> run;
    };
    const Case cases[] = {
        {"delMNormalColumnById: the column exists", "T_M_NormalColumn where id",
         [&](MetaDataManager& m) { return m.delMNormalColumnById(speed, open.ID); }},
        {"delMNormalColumnById: the version is locked", "T_M_EntityModel where ID",
         [&](MetaDataManager& m) { return m.delMNormalColumnById(speed, locked.ID); }},
        {"addMTableToMFolder: the table exists", "T_M_EntityTable where id",
         [&](MetaDataManager& m) { return m.addMTableToMFolder(pump, folder); }},
        {"addMTableToMFolder: the folder exists", "from T_M_Folder",
         [&](MetaDataManager& m) { return m.addMTableToMFolder(pump, folder); }},
        {"addEntityModel: the highest version number", "max(version)",
         [&](MetaDataManager& m) { return m.addEntityModel(nextPlant); }},
        {"addEntityModel: the highest version is locked", "T_M_EntityModel where Version",
         [&](MetaDataManager& m) { return m.addEntityModel(nextPlant); }},
        {"updateEntityModel: the version is locked", "T_M_EntityModel where Version",
         [&](MetaDataManager& m) { return m.updateEntityModel(lockedRewritten); }},
        {"releaseEntityModel: the version is locked", "T_M_EntityModel where Version",
         [&](MetaDataManager& m) { return m.releaseEntityModel(open.Version, "Plant"); }},
        {"addMTable: the table exists", "T_M_EntityTable where id",
         [&](MetaDataManager& m) { return m.addMTable(pumpRecord); }},
        {"addMTable: the table is linked", "from T_M_R_ModelTable",
         [&](MetaDataManager& m) { return m.addMTable(pumpRecord); }},
    };
    vnl::test::ShortBusyTimeout shortTimeout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        expectFailedReadEndsIt(c.heldQuery, c.run);
    }
}

}  // namespace
