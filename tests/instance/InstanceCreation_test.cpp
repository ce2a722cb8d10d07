/*
 * Tests how an instance file is created from a catalogue and how its information row is read and
 * rewritten. A test fills the catalogue, lets an InstanceDataManager on the catalogue session
 * create the file, and then looks at the result through separate queries or a second manager on
 * the new file. Sessions handed out by a creation go into instanceSessions, which the fixture
 * deletes before the catalogue session. Other tests cover creations that stop early, older or
 * empty information tables, and managers without a session.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/InstanceFixture.h"

using namespace VarnelSpace;
using vnl::test::columnNames;
using vnl::test::onTestServer;
using vnl::test::queryFile;
using vnl::test::Rows;
using vnl::test::StdoutCapture;

namespace {

// Compared as a substring of the printed output, so the doubled spaces and the order of the
// columns are part of what is tested. The text also serves to make an empty information table by
// hand.
constexpr const char* kInfoStatement =
    "CREATE TABLE T_I_EntityModelInstanceInfo( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "name varchar(256),  version integer(3),  checkCode varchar(256),  type varchar(256),  "
    "description varchar(256),  isEncrypted  integer(3),  location  varchar(256),  MProjectGUID  "
    "varchar(256),  M_VNSVersion  varchar(256));";
// Its table on the server (the batch goes on with the numbering and the comments).
constexpr const char* kServerInfoTable =
    "CREATE TABLE T_I_EntityModelInstanceInfo( ID bigint NOT NULL PRIMARY KEY, name text,  version bigint,  "
    "checkCode text,  type text,  description text,  isEncrypted  bigint,  location  text,  MProjectGUID  text,  "
    "M_VNSVersion  text);";

// Adds the sample model Plant and helpers that read back what a creation wrote. addPlant must run
// before catalogueOrder, which relies on the model id it stores.
class InstanceCreationTest : public vnl::test::InstanceFixture {
protected:
    // Model Plant version 1: Pump with every kind, Valve with one column; the
    // columns are added interleaved so their catalogue order is visible.
    void addPlant() {
        model = addModelVersion("Plant").ID;
        pump = addTable(model, "Pump", "Pump_1", 1);
        int valve = addTable(model, "Valve", "Valve_1", 1);
        addColumn(pump, "Flow", "flow", 3);
        addColumn(valve, "Open", "isOpen", 1);
        addColumn(pump, "Label", "label", 2);
        addColumn(pump, "Count", "cnt", 1);
        addColumn(pump, "CurveA", "curveA", 4);
        addColumn(pump, "CurveB", "curveB", 5);
        addColumn(pump, "Data", "data", 6);
    }

    // Inner names of one table's columns in the order the catalogue lists the model's columns.
    std::vector<std::string> catalogueOrder(int tableId) {
        // The list covers the whole model, so the columns of the other tables are filtered out
        // below while the relative order is kept.
        std::list<MNormalColumn> columns;
        metaData->getMNormalColumnListByEntityModelId(model, columns, 0);
        std::vector<std::string> names;
        for (const MNormalColumn& c : columns) {
            if (c.T_M_EntityTableID == tableId) names.push_back(c.innerName);
        }
        return names;
    }

    // Both ids stay 0 until addPlant has run.
    int model = 0;
    int pump = 0;

    IEntityModel plantInfo(const std::string& path) {
        IEntityModel info;
        info.Name = "Plant";
        info.Version = 1;
        info.type = "t";
        info.description = "d";
        info.isEncrypted = 1;
        info.location = path;
        // A marker value: the tests expect the library's own text in this column, so finding
        // "handed in" in the file would mean that the caller's code had been stored.
        info.CheckCode = "handed in";
        info.MProjectGUID = "guid";
        info.M_VNSVersion = "3.1";
        return info;
    }

    // The information table's rows, texts back in GBK.
    Rows infoRows(const std::string& path) {
        // The store holds UTF-8 while the narrow literals of the tests are GBK, so each value is
        // converted before it is compared. ASCII values come through unchanged.
        Rows rows = queryFile(path,
                              "select ID, name, version, checkCode, type, description, isEncrypted, "
                              "location, MProjectGUID, M_VNSVersion from T_I_EntityModelInstanceInfo");
        for (auto& row : rows) {
            for (auto& value : row) value = StringHelper::UTF8ToGBK(value);
        }
        return rows;
    }
};

}  // namespace

TEST_F(InstanceCreationTest, BuildsEveryTableAndTheInformationRow) {
    addPlant();
    // The creator works on the catalogue session; the session on the new file comes back through
    // the second argument.
    InstanceDataManager creator(catalogue, 0);
    VNLSession* made = nullptr;
    StdoutCapture capture;
    // Creation prints its SQL to standard output. The capture has to start before the call,
    // because the printed text is compared with the expected CREATE TABLE statement further down.
    capture.start();
    ResultMsg result = creator.createEntityModelInstance_Create(plantInfo("plant.db"), made, 1);
    std::string printed = capture.stop();
    // The session is handed to the fixture before the first ASSERT, since a failing ASSERT leaves
    // the test at once and the session would then not be deleted.
    if (made != nullptr) instanceSessions.push_back(made);

    ASSERT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(result.message, "1;");  // the information row's id
    ASSERT_NE(made, nullptr);
    // On files the statement is followed directly by a line break; on the server the batch goes on
    // after it, so no break is expected there.
    const std::string info = onTestServer() ? kServerInfoTable : std::string(kInfoStatement) + "\n";
    EXPECT_NE(printed.find(info), std::string::npos) << printed;
    EXPECT_EQ(columnNames("plant.db", "T_I_EntityModelInstanceInfo"),
              (std::vector<std::string>{"ID", "name", "version", "checkCode", "type", "description", "isEncrypted",
                                        "location", "MProjectGUID", "M_VNSVersion"}));

    // The file's columns must follow the catalogue's order, with the key ID in front. The size
    // check ensures that the six Pump columns were really found, so that the comparison is not
    // made against a list that is too short.
    std::vector<std::string> expected = catalogueOrder(pump);
    ASSERT_EQ(expected.size(), 6u);
    expected.insert(expected.begin(), "ID");
    EXPECT_EQ(columnNames("plant.db", "Pump_1"), expected);
    Rows declared = vnl::test::declaredColumns("plant.db", "Pump_1");
    // Sorting makes the comparison independent of the column order, which was tested just above.
    // Upper case sorts before lower case in ASCII, so ID comes first.
    std::sort(declared.begin(), declared.end());
    EXPECT_EQ(declared, (Rows{{"ID", "INTEGER", "1"},
                              {"cnt", "integer(3)", "0"},
                              {"curveA", "BLOB", "0"},
                              {"curveB", "BLOB", "0"},
                              {"data", "BLOB", "0"},
                              {"flow", "real(256,3)", "0"},
                              {"label", "varchar(256)", "0"}}));
    EXPECT_EQ(columnNames("plant.db", "Valve_1"), (std::vector<std::string>{"ID", "isOpen"}));

    // The check code handed in is never written.
    EXPECT_EQ(infoRows("plant.db"),
              (Rows{{"1", "Plant", "1", "待确定加密方案", "t", "d", "1", "plant.db", "guid", "3.1"}}));
    // Creating a file leaves the creator's own record at its default, although the row written to
    // the file says Plant.
    EXPECT_EQ(creator.instanceInfo.Name, "new entity model");

    IEntityModel read;
    InstanceDataManager reader(made, 0);
    ASSERT_EQ(reader.getEntityModelInstanceInfo(read).code, 0);
    EXPECT_EQ(read.Name, "Plant");
    EXPECT_EQ(read.Version, 1);
    // The reader returns the text as stored, in UTF-8, so it needs converting here; the other
    // fields compared are ASCII or numbers.
    EXPECT_EQ(StringHelper::UTF8ToGBK(read.CheckCode), "待确定加密方案");
    EXPECT_EQ(read.isEncrypted, 1);
    EXPECT_EQ(read.location, "plant.db");
    EXPECT_EQ(read.MProjectGUID, "guid");
    EXPECT_EQ(read.M_VNSVersion, "3.1");
}

TEST_F(InstanceCreationTest, OnlyKeepSessionOneHandsOutTheSession) {
    addPlant();
    // Values other than 1 must not hand out a session. The + 1 keeps the minus sign out of the
    // file name: 0, 2 and -1 give keep1.db, keep3.db and keep0.db.
    for (int keep : {0, 2, -1}) {
        SCOPED_TRACE(keep);
        std::string path = "keep" + std::to_string(keep + 1) + ".db";
        InstanceDataManager creator(catalogue, 0);
        VNLSession* out = catalogue;  // a sentinel that must survive
        ResultMsg result = creator.createEntityModelInstance_Create(plantInfo(path), out, keep);
        EXPECT_EQ(result.code, 0) << result.message;
        EXPECT_EQ(out, catalogue);
        // The file is still made and has its information row; the keep argument affects just the
        // session.
        EXPECT_EQ(infoRows(path).size(), 1u);
    }
    // createInstance passes 1 as the last argument, so this is the case in which a session is
    // handed out.
    VNLSession* kept = createInstance("Plant", 1, "kept.db");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->databasePath(), "kept.db");
    IEntityModel read;
    InstanceDataManager reader(kept, 0);
    EXPECT_EQ(reader.getEntityModelInstanceInfo(read).code, 0);
    EXPECT_EQ(read.Name, "Plant");
}

// The information table is made first and its row last. A creation that stops in between therefore
// leaves an information table without rows, plus the model tables made before the stop.
TEST_F(InstanceCreationTest, EarlyEndsLeaveTheFileAsFarAsItGot) {
    int modelId = addModelVersion("Plant").ID;
    addModelVersion("Bare");
    int good = addTable(modelId, "Good", "Good_1", 1);
    addColumn(good, "A", "a", 1);
    // Added after Good, so Good_1 already exists when the statement for this table fails.
    addTable(modelId, "Bad", "bad name", 1);  // not valid SQL as a table name

    struct Case {
        std::string name;
        int code;
        std::string message;  // the whole message, or for a commit failure a part of it
        std::vector<std::string> tables;
    };
    // Bare has a version but no tables and ends with code 0, so the code alone does not tell a
    // complete file from an unfinished one. Missing is not in the catalogue at all and gives code
    // 1, yet its file exists with the information table.
    const std::vector<Case> cases = {
        {"Missing", 1, "没有查找到 MEntityModel 元数据", {"T_I_EntityModelInstanceInfo"}},
        {"Bare", 0, "没有查找到 Table 元数据", {"T_I_EntityModelInstanceInfo"}},
        {"Plant", 1, " SQL:CREATE TABLE bad name( ID", {"T_I_EntityModelInstanceInfo", "Good_1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultMsg result;
        // Passing result makes createInstance hand the outcome back; without it the helper would
        // itself expect code 0 and fail the test for Missing and Plant.
        VNLSession* made = createInstance(c.name, 1, c.name + ".db", &result);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(result.code, c.code);
        if (c.name == "Plant") {
            EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        } else {
            EXPECT_EQ(result.message, c.message);
        }
        // tableNames lists the tables in the order they were made, so this also fixes that the
        // information table comes before Good_1.
        EXPECT_EQ(vnl::test::tableNames(c.name + ".db"), c.tables);
        EXPECT_TRUE(queryFile(c.name + ".db", "select * from T_I_EntityModelInstanceInfo").empty());
    }
}

TEST_F(InstanceCreationTest, AFileThatCannotBeOpenedEndsAtOnce) {
    addPlant();
    ResultMsg result;
    // The parent folders do not exist, and opening an SQLite file does not create folders.
    EXPECT_EQ(createInstance("Plant", 1, "no/such/folder/x.db", &result), nullptr);
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(result.message, " pConnProvider1->createConnection() 失败");
}

TEST_F(InstanceCreationTest, ReadsAnOlderSevenColumnInformationTable) {
    VNLSession* old = openSession("old.db");
    // This layout has seven columns after ID and lacks MProjectGUID and M_VNSVersion. The row is
    // inserted without column names, so its values must follow the order of the declaration.
    vnl::test::execFile("old.db",
                        std::string(onTestServer() ? "CREATE TABLE T_I_EntityModelInstanceInfo(ID bigint PRIMARY KEY, "
                                                     "name text, version bigint, checkCode text, type text, "
                                                     "description text, isEncrypted bigint, location text);"
                                                   : "CREATE TABLE T_I_EntityModelInstanceInfo(ID INTEGER PRIMARY "
                                                     "KEY, name, version, checkCode, type, description, "
                                                     "isEncrypted, location);") +
                            "INSERT INTO T_I_EntityModelInstanceInfo VALUES(1, 'Old', 4, 'c', 'ty', 'de', 0, "
                            "'old.db');");
    InstanceDataManager reader(old, 0);
    IEntityModel info;
    // Values set in advance show that a column absent from the table leaves its field alone
    // instead of clearing it.
    info.MProjectGUID = "kept guid";
    info.M_VNSVersion = "kept version";
    ResultMsg result = reader.getEntityModelInstanceInfo(info);
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(info.Name, "Old");
    EXPECT_EQ(info.Version, 4);
    EXPECT_EQ(info.CheckCode, "c");
    EXPECT_EQ(info.type, "ty");
    EXPECT_EQ(info.description, "de");
    EXPECT_EQ(info.location, "old.db");
    EXPECT_EQ(info.MProjectGUID, "kept guid");
    EXPECT_EQ(info.M_VNSVersion, "kept version");
}

// A table without rows counts as success and a missing table as an error, but in both cases the
// caller's record keeps its values. A caller that gets code 0 therefore cannot conclude that a row
// was read.
TEST_F(InstanceCreationTest, EmptyOrMissingInformationTableLeavesTheRecord) {
    VNLSession* empty = openSession("empty.db");
    vnl::test::execFile("empty.db", onTestServer() ? kServerInfoTable : kInfoStatement);
    IEntityModel info;
    info.Name = "unchanged";
    InstanceDataManager emptyReader(empty, 0);
    ResultMsg result = emptyReader.getEntityModelInstanceInfo(info);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(info.Name, "unchanged");

    InstanceDataManager missingReader(openSession("none.db"), 0);
    result = missingReader.getEntityModelInstanceInfo(info);
    // The message is put into lower case first so that one search text fits both engines.
    EXPECT_NE(result.code, 0);
    // The server names the table as it folds it.
    EXPECT_NE(StringHelper::strToLower(result.message).find("t_i_entitymodelinstanceinfo"), std::string::npos)
        << result.message;
    EXPECT_EQ(info.Name, "unchanged");
}

// The update replaces the row in place: its ID stays 1 and no second row appears. The check code
// is again the library's text and not the one passed in.
TEST_F(InstanceCreationTest, RewriteReplacesRowOneAndLeavesTheManagerRecord) {
    addPlant();
    VNLSession* instanceSession = createInstance("Plant", 1, "plant.db");
    ASSERT_NE(instanceSession, nullptr);
    InstanceDataManager instance(instanceSession, 0);
    IEntityModel changed = plantInfo("moved.db");
    // The apostrophe would end an SQL text literal early if it were not escaped, so this name also
    // tests the quoting of values.
    changed.Name = "O'Plant";
    changed.Version = 7;
    changed.isEncrypted = 0;
    changed.MProjectGUID = "g2";
    ResultMsg result = instance.updateEntityModelInstanceInfo(changed);
    EXPECT_EQ(result.code, 0) << result.message;
    EXPECT_EQ(infoRows("plant.db"),
              (Rows{{"1", "O'Plant", "7", "待确定加密方案", "t", "d", "0", "moved.db", "g2", "3.1"}}));
    // The version written to the file is 7, but the manager's own instanceInfo still has its
    // default 0; the update does not refresh it.
    EXPECT_EQ(instance.instanceInfo.Version, 0);
}

// Creating and updating without a session return code 0 and explain themselves only in the
// message, whereas reading returns code 1. Callers that test just the code would take the first
// two for successes.
TEST_F(InstanceCreationTest, WithoutASessionNothingIsDereferenced) {
    // Cache mode 1 asks the constructor to load the metadata, so constructing the manager must
    // also cope with the null session.
    InstanceDataManager instance(nullptr, 1);
    // A non-null marker shows that the out pointer is left as it was and not set to null.
    VNLSession* out = catalogue;
    ResultMsg created = instance.createEntityModelInstance_Create(IEntityModel{}, out, 1);
    EXPECT_EQ(created.code, 0);
    EXPECT_EQ(created.message, "_pSession = NULL !");
    EXPECT_EQ(out, catalogue);
    ResultMsg updated = instance.updateEntityModelInstanceInfo(IEntityModel{});
    EXPECT_EQ(updated.code, 0);
    EXPECT_EQ(updated.message, "_pSession = NULL !");
    IEntityModel info;
    ResultMsg read = instance.getEntityModelInstanceInfo(info);
    EXPECT_EQ(read.code, 1);
    EXPECT_EQ(read.message, "_pSession = NULL !");
}
