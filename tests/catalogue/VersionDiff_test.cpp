#include <gtest/gtest.h>

#include "CatalogueFixture.h"

using namespace VarnelSpace;
using vnl::test::CatalogueTest;

namespace {

// One change as "kind table.column detail", for whole-list comparisons.
std::vector<std::string> described(const std::list<IVersionChange>& changes) {
    std::vector<std::string> lines;
    for (const IVersionChange& c : changes) {
        std::string line = std::to_string(c.kind) + " " + c.tableName + "/" + c.tableInnerName;
        if (!c.columnName.empty() || !c.columnInnerName.empty()) line += "." + c.columnName + "/" + c.columnInnerName;
        if (!c.detail.empty()) line += " " + c.detail;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

class VersionDiffTest : public CatalogueTest {
protected:
    // Version 1 owns Pump (flow, gone), Old (x) and Tank (level); version 2
    // links Pump, adds speed to it and drops gone, owns the new Valve (size)
    // and its own copy of Tank whose description and column differ.
    void SetUp() override {
        CatalogueTest::SetUp();
        const int v1 = addModelVersion("Plant").ID;
        const int pump = addTable(v1, "Pump", "Pump_1", 1, 1);
        addColumn(pump, "Flow", "flow", 1);
        MNormalColumn gone = columnRecord(pump, "Gone", "gone", 1, 1);
        gone.delVersion = 2;
        addColumn(gone);
        const int old = addTable(v1, "Old", "Old_1", 1, 1);
        addColumn(old, "X", "x", 1);
        addTank(v1, "a", 2, 256);

        const int v2 = addModelVersion("Plant").ID;
        const int valve = addTable(v2, "Valve", "Valve_2", 2, 2);
        addColumn(valve, "Size", "size", 3, 2);
        addTank(v2, "b", 3, 512);
        linkTable(pump, v2);
        addColumn(pump, "Speed", "speed", 1, 2);
    }

    void addTank(int modelId, const std::string& description, int dataType, int maxLength) {
        MTable tank;
        tank.Name = "Tank";
        tank.innerName = "Tank_1";
        tank.Version = 1;
        tank.addVersion = 1;
        tank.Description = description;
        tank.T_M_EntityModelID = modelId;
        ResultMsg added = catalogue->addMTable(tank);
        ASSERT_EQ(added.code, 0) << added.message;
        MNormalColumn level = columnRecord(StringHelper::string2int(added.message), "Level", "level", dataType, 1);
        level.MaxLength = maxLength;
        addColumn(level);
    }
};

TEST_F(VersionDiffTest, ListsAddedRemovedAndChangedTablesAndColumns) {
    std::list<IVersionChange> changes;
    ResultMsg result = catalogue->diffVersions("Plant", 1, 2, changes);
    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(described(changes), (std::vector<std::string>{
                                      "1 Valve/Valve_2",
                                      "3 Valve/Valve_2.Size/size",
                                      "6 Tank/Tank_1 Description: a -> b",
                                      "5 Tank/Tank_1.Level/level DataType: 2 -> 3; MaxLength: 256 -> 512",
                                      "3 Pump/Pump_1.Speed/speed",
                                      "4 Pump/Pump_1.Gone/gone",
                                      "2 Old/Old_1",
                                      "4 Old/Old_1.X/x",
                                  }));

    // Backwards, what was added is removed; the list is appended to.
    ASSERT_EQ(catalogue->diffVersions("Plant", 2, 1, changes).code, 0);
    const std::vector<std::string> both = described(changes);
    EXPECT_EQ(std::vector<std::string>(both.begin() + 8, both.end()),
              (std::vector<std::string>{
                  "3 Pump/Pump_1.Gone/gone",
                  "4 Pump/Pump_1.Speed/speed",
                  "1 Old/Old_1",
                  "3 Old/Old_1.X/x",
                  "6 Tank/Tank_1 Description: b -> a",
                  "5 Tank/Tank_1.Level/level DataType: 3 -> 2; MaxLength: 512 -> 256",
                  "2 Valve/Valve_2",
                  "4 Valve/Valve_2.Size/size",
              }));

    std::list<IVersionChange> none;
    ASSERT_EQ(catalogue->diffVersions("Plant", 2, 2, none).code, 0);
    EXPECT_TRUE(none.empty()) << described(none).front();
}

TEST_F(VersionDiffTest, AMissingVersionOrSessionIsRefused) {
    std::list<IVersionChange> changes;
    ResultMsg result = catalogue->diffVersions("Plant", 1, 9, changes);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "模型 Plant 没有版本 9");
    result = catalogue->diffVersions("泵站", 3, 1, changes);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.message, "模型 泵站 没有版本 3");
    EXPECT_TRUE(changes.empty());

    MetaDataManager detached(nullptr);
    EXPECT_EQ(detached.diffVersions("Plant", 1, 2, changes).code, 1);
}
