#include <gtest/gtest.h>

#include <functional>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/UpgradeFixture.h"

using namespace VarnelSpace;
using vnl::test::execFile;
using vnl::test::fileContents;
using vnl::test::queryFile;
using vnl::test::quietly;
using vnl::test::Rows;

namespace {

// A table or column that a version up to the file's own had holds that
// version's data: an upgrade that meets one under the name of a part it
// adds is refused, never takes it for the new part.
class UpgradeRetiredPartsTest : public vnl::test::UpgradeFixture {
protected:
    void SetUp() override {
        UpgradeFixture::SetUp();
        oldId = std::stoi(queryFile("VNLConfig.vnl", "select ID from T_M_EntityTable where innerName = 'Old_1'")[0][0]);
        execFile("plant.db", "insert into Old_1(x) values(1450);");
    }

    static void retireColumn(const std::string& innerName, int inVersion) {
        execFile("VNLConfig.vnl", "update T_M_NormalColumn set delVersion = " + std::to_string(inVersion) +
                                      " where innerName = '" + innerName + "';");
    }

    // Version 2 as the fixture makes it (Pump only), the file upgraded to
    // it (Old_1 stays with its row), and version 3 begun with Pump.
    int fileAtTwoAndVersionThree() {
        EXPECT_EQ(upgrade(2).code, 0);
        const int v3 = addModelVersion("Plant").ID;
        linkTable(pumpId, v3);
        return v3;
    }

    int oldId = 0;

public:
    // The cases of the refusal: each prepares the catalogue (and the file)
    // and returns the target version.
    int columnRetiredAndAddedAgain() {
        retireColumn("flow", 2);
        addColumn(pumpId, "Flow", "flow", 1, 2);
        return 2;
    }
    int tableRetiredAndAddedAgain() {
        const int v3 = fileAtTwoAndVersionThree();
        const int again = addTable(v3, "Old", "Old_1", 3);
        addColumn(again, "X", "x", 1, 3);
        return 3;
    }
    int tableLinkedAgain() {
        linkTable(oldId, fileAtTwoAndVersionThree());
        return 3;
    }
    int columnAddedAgainInATableLinkedAgain() {
        const int v3 = addModelVersion("Plant").ID;
        linkTable(pumpId, v3);
        linkTable(oldId, v3);
        retireColumn("x", 3);
        addColumn(oldId, "X", "x", 1, 3);
        return 3;
    }
};

const std::string kFlowRefusal =
    "实例文件的表 Pump_1 中已有列 flow，模型版本 1 的此表已有此名的列，旧列的数据不能当作新列的，升级未做任何改动";
const std::string kOldTableRefusal =
    "实例文件中已有表 Old_1，模型版本 1 已有此名的表，旧表的数据不能当作新表的，升级未做任何改动";
const std::string kOldColumnRefusal =
    "实例文件的表 Old_1 中已有列 x，模型版本 1 的此表已有此名的列，旧列的数据不能当作新列的，升级未做任何改动";

}  // namespace

namespace {

struct RetiredCase {
    const char* what;
    int (UpgradeRetiredPartsTest::*prepare)();
    const std::string* refusal;
};

void PrintTo(const RetiredCase& c, std::ostream* out) { *out << c.what; }

class UpgradeRefusesRetiredPartsTest : public UpgradeRetiredPartsTest,
                                       public ::testing::WithParamInterface<RetiredCase> {};

}  // namespace

TEST_P(UpgradeRefusesRetiredPartsTest, ThePlanAndTheUpgradeRefuseWithTheFileUnchanged) {
    const int target = (this->*GetParam().prepare)();
    const Rows before = fileContents("plant.db");
    const int fileVersionBefore = manager->instanceInfo.Version;

    std::list<IUpgradeStep> steps;
    const ResultMsg planned = plan(target, steps);
    EXPECT_EQ(planned.code, 1);
    EXPECT_EQ(planned.message, *GetParam().refusal);
    EXPECT_TRUE(steps.empty());
    const ResultMsg upgraded = upgrade(target);
    EXPECT_EQ(upgraded.code, 1);
    EXPECT_EQ(upgraded.message, *GetParam().refusal);
    EXPECT_EQ(fileContents("plant.db"), before);
    EXPECT_EQ(manager->instanceInfo.Version, fileVersionBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeRefusesRetiredPartsTest,
    ::testing::Values(RetiredCase{"ColumnRetiredAndAddedAgainUnderItsName",
                                  &UpgradeRetiredPartsTest::columnRetiredAndAddedAgain, &kFlowRefusal},
                      RetiredCase{"TableRetiredAndAddedAgainUnderItsInnerName",
                                  &UpgradeRetiredPartsTest::tableRetiredAndAddedAgain, &kOldTableRefusal},
                      // Linked again, it is the same table, but the rows are those of version 1.
                      RetiredCase{"TableLinkedAgainAfterAVersionWithoutIt", &UpgradeRetiredPartsTest::tableLinkedAgain,
                                  &kOldTableRefusal},
                      RetiredCase{"ColumnAddedAgainInATableLinkedAgain",
                                  &UpgradeRetiredPartsTest::columnAddedAgainInATableLinkedAgain, &kOldColumnRefusal}),
    [](const ::testing::TestParamInfo<RetiredCase>& param) { return std::string(param.param.what); });

TEST_F(UpgradeRetiredPartsTest, ALeftoverNoEarlierVersionHadIsStillAdopted) {
    // The file at 2 keeps Old_1; version 3 adds Gate, and an interrupted
    // upgrade already made Gate_3 and speed exactly as the steps would.
    const int v3 = fileAtTwoAndVersionThree();
    const int gate = addTable(v3, "Gate", "Gate_3", 3);
    addColumn(gate, "Width", "width", 1, 3);
    addColumn(pumpId, "Speed", "speed", 1, 3);
    std::string leftover =
        "CREATE TABLE Gate_3( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, width integer(3));"
        "alter table Pump_1 add column speed integer(3);";
    if (vnl::test::onTestServer()) {
        // The server's texts of the two steps, from the plan.
        std::list<IUpgradeStep> interrupted;
        ASSERT_EQ(plan(3, interrupted).code, 0);
        leftover.clear();
        for (const IUpgradeStep& s : interrupted) {
            if (s.kind == 1 || s.kind == 2) leftover += s.sql;
        }
    }
    execFile("plant.db", leftover + "insert into Gate_3(width) values(3);");
    std::list<IUpgradeStep> steps;
    ASSERT_EQ(plan(3, steps).code, 0);
    std::vector<int> kinds;
    for (const IUpgradeStep& s : steps) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<int>{3, 4, 5}));
    const ResultMsg upgraded = upgrade(3);
    ASSERT_EQ(upgraded.code, 0) << upgraded.message;
    std::list<ISchemaDifference> differences;
    ASSERT_EQ(quietly([&] { return manager->checkInstance(differences); }).code, 0);
    EXPECT_TRUE(differences.empty());
    EXPECT_EQ(queryFile("plant.db", "select x from Old_1"), (Rows{{"1450"}}));
}
