/*
 * Tests the metadata cache of an InstanceDataManager: how it is loaded and how tables and columns
 * are looked up in it. Loading reads the information row of the instance file for the model name
 * and version, then fetches that version's tables and columns from the catalogue. Cache mode 1
 * does this in the constructor; otherwise initialMetaDataCache has to be called. Many lookups
 * return code 0 even when nothing is found, so the tests put marker values into the out arguments
 * and check whether they survive. The last tests use names outside ASCII, which the host passes in
 * GBK and the cache holds in UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/InstanceFixture.h"
#include "support/InstanceRecords.h"
#include "support/SystemProbe.h"

using namespace VarnelSpace;

namespace {

// Gives every test a file plant.db made from a model with two tables. The table name valve is
// lower case while its inner name Valve_1 is not, which lets the lookup tests tell the two names
// and their case rules apart.
class MetadataCacheTest : public vnl::test::InstanceFixture {
protected:
    void SetUp() override {
        // Must come first: it opens the catalogue and builds the metadata manager that the add
        // calls below work on.
        InstanceFixture::SetUp();
        model = addModelVersion("Plant").ID;
        pumpId = addTable(model, "Pump", "Pump_1", 1);
        valveId = addTable(model, "valve", "Valve_1", 1);
        // The columns of the two tables are added in turn, so the model's column list is not
        // simply grouped by the order of the calls.
        addColumn(pumpId, "Flow", "flow", 3);
        addColumn(valveId, "Open", "isOpen", 1);
        addColumn(pumpId, "Label", "label", 2);
        // The file is made after the last addColumn, so it contains all three columns.
        session = createInstance("Plant", 1, "plant.db");
        ASSERT_NE(session, nullptr);
    }

    int model = 0;
    int pumpId = 0;
    int valveId = 0;
};

}  // namespace

TEST_F(MetadataCacheTest, LoadsTheVersionNamedInTheInformationRow) {
    // The count is taken before the load, because the fixture's own catalogue session already has
    // the file open. An equal count afterwards shows that the load left no further handle behind.
    const int catalogueFiles = vnl::test::openHandlesOn("VNLConfig.vnl");
    InstanceDataManager instance(session, 1);
    EXPECT_EQ(vnl::test::openHandlesOn("VNLConfig.vnl"), catalogueFiles);  // the second session is closed

    EXPECT_EQ(instance.instanceInfo.Name, "Plant");
    EXPECT_EQ(instance.instanceInfo.Version, 1);
    EXPECT_EQ(instance.metaDataCache.ID, -1);
    EXPECT_EQ(instance.metaDataCache.entityModel.Name, "Plant");
    EXPECT_EQ(instance.metaDataCache.entityModel.Version, 1);
    std::vector<std::string> tables;
    for (const MTable& t : instance.metaDataCache.tableList) tables.push_back(t.innerName);
    EXPECT_EQ(tables, (std::vector<std::string>{"Pump_1", "Valve_1"}));
    std::vector<std::string> columns;
    for (const MNormalColumn& c : instance.metaDataCache.columnList) columns.push_back(c.innerName);
    std::list<MNormalColumn> listed;
    // The expected order is asked from the catalogue instead of being written out, so the test
    // requires the cache to keep that order without fixing what it is.
    metaData->getMNormalColumnListByEntityModelId(model, listed, 0);
    std::vector<std::string> catalogueOrder;
    for (const MNormalColumn& c : listed) catalogueOrder.push_back(c.innerName);
    EXPECT_EQ(columns, catalogueOrder);
    EXPECT_EQ(columns.size(), 3u);

    // A reload replaces the lists rather than adding to them.
    EXPECT_EQ(instance.initialMetaDataCache().code, 0);
    EXPECT_EQ(instance.metaDataCache.tableList.size(), 2u);
    EXPECT_EQ(instance.metaDataCache.columnList.size(), 3u);
}

TEST_F(MetadataCacheTest, CacheModeOtherThanOneLoadsNothing) {
    InstanceDataManager instance(session, 2);
    // The name is still the default, so not even the information row was read.
    EXPECT_EQ(instance.instanceInfo.Name, "new entity model");
    EXPECT_TRUE(instance.metaDataCache.tableList.empty());
}

// A lookup returns code 0 whether or not it finds anything. An unusable argument (an id of 0 or
// less, an empty name) adds a message, while an ordinary miss such as id 9999 gives none, so a
// caller has to look at the out record.
TEST_F(MetadataCacheTest, TableLookups) {
    InstanceDataManager instance(session, 1);
    struct Case {
        std::string what;
        ResultMsg result;
        int foundId;  // -5: the out record kept the caller's marker
    };
    // A fresh record with the marker -5 is used for each call, so a hit from an earlier case
    // cannot pass for a result of this one.
    auto byId = [&](int id) {
        MTable t;
        t.ID = -5;
        ResultMsg r = instance.getMTableCacheByID(id, t);
        return Case{"id " + std::to_string(id), r, t.ID};
    };
    auto byInner = [&](const std::string& name) {
        MTable t;
        t.ID = -5;
        ResultMsg r = instance.getMTableCacheByInnerName(name, t);
        return Case{"inner [" + name + "]", r, t.ID};
    };
    // Inner names are compared exactly: "valve_1" fails on its case and "Valve_1 " on the trailing
    // space.
    const std::vector<std::pair<Case, std::pair<int, std::string>>> cases = {
        {byId(pumpId), {pumpId, ""}},
        {byId(valveId), {valveId, ""}},
        {byId(9999), {-5, ""}},
        {byId(0), {-5, " tableId <=0 "}},
        {byId(-1), {-5, " tableId <=0 "}},
        {byInner("Valve_1"), {valveId, ""}},
        {byInner("valve_1"), {-5, ""}},
        {byInner("Valve_1 "), {-5, ""}},
        {byInner(""), {-5, " tableName.length() <= 0 "}},
    };
    for (const auto& [got, want] : cases) {
        SCOPED_TRACE(got.what);
        EXPECT_EQ(got.result.code, 0);
        EXPECT_EQ(got.result.message, want.second);
        EXPECT_EQ(got.foundId, want.first);
    }
}

TEST_F(MetadataCacheTest, NameLookupsIgnoreCaseOfCatalogueNames) {
    InstanceDataManager instance(session, 1);
    std::string inner = "marker";
    // The catalogue name is valve, so this matches only when case is ignored; the result keeps the
    // spelling of the inner name.
    EXPECT_EQ(instance.getMTableInnerNameByName("VALVE", inner).code, 0);
    EXPECT_EQ(inner, "Valve_1");
    inner = "marker";
    // A miss leaves the out text as it was, so a caller that reuses a variable would keep the
    // earlier name.
    instance.getMTableInnerNameByName("Pumps", inner);
    EXPECT_EQ(inner, "marker");

    std::string column = "marker";
    EXPECT_EQ(instance.getMNormalColInnerNameByName("Pump_1", "lAbEl", column).code, 0);
    EXPECT_EQ(column, "label");
    // The table is named by its inner name, exactly; a column of another table does not count.
    column = "marker";
    instance.getMNormalColInnerNameByName("pump_1", "label", column);
    EXPECT_EQ(column, "marker");
    // Open exists, but in the table valve. The out text still holds the marker because the call
    // before it was a miss too.
    instance.getMNormalColInnerNameByName("Pump_1", "Open", column);
    EXPECT_EQ(column, "marker");
}

TEST_F(MetadataCacheTest, ColumnListsAreAppendedToNeverCleared) {
    InstanceDataManager instance(session, 1);
    // Starts with one entry already in the vector. Two calls then add flow and label twice, which
    // makes 1 + 2 + 2 = 5.
    std::vector<MNormalColumn> columns(1);
    columns[0].innerName = "already";
    EXPECT_EQ(instance.getMNormalColumnListByTableID(pumpId, columns).code, 0);
    EXPECT_EQ(instance.getMNormalColumnListByTableID(pumpId, columns).code, 0);
    std::vector<std::string> names;
    for (const MNormalColumn& c : columns) names.push_back(c.innerName);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "already");
    // Entries 1 and 2 come from the first call, 3 and 4 from the second; both calls must give the
    // same order.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.begin() + 3),
              std::vector<std::string>(names.begin() + 3, names.end()));
    // Compared as a set because the order of flow and label is not what this test is about.
    EXPECT_EQ(std::set<std::string>(names.begin() + 1, names.end()), (std::set<std::string>{"flow", "label"}));

    // An id of 0 is turned down with a message but still with code 0, and the vector is left
    // alone.
    ResultMsg bad = instance.getMNormalColumnListByTableID(0, columns);
    EXPECT_EQ(bad.code, 0);
    EXPECT_EQ(bad.message, " tableId <=0 ");
    EXPECT_EQ(columns.size(), 5u);
}

// An empty information table loads with code 0 and an empty cache, while a missing table is an
// error. Code 0 from initialMetaDataCache therefore does not prove that a model was found.
TEST_F(MetadataCacheTest, FilesThatDoNotDescribeAModel) {
    // An information table without a row: the record keeps its defaults and nothing is found.
    VNLSession* blankSession = openSession("blank.db");
    vnl::test::execFile("blank.db", vnl::test::onTestServer()
                                        ? "CREATE TABLE T_I_EntityModelInstanceInfo(ID bigint PRIMARY KEY, name text, "
                                          "version bigint, checkCode text, type text, description text, "
                                          "isEncrypted bigint, location text, MProjectGUID text, M_VNSVersion text);"
                                        : "CREATE TABLE T_I_EntityModelInstanceInfo(ID INTEGER PRIMARY KEY, name, "
                                          "version, checkCode, type, description, isEncrypted, location, "
                                          "MProjectGUID, M_VNSVersion);");
    // Cache mode 0 keeps the constructor from loading, so the result of the explicit load can be
    // examined.
    InstanceDataManager blank(blankSession, 0);
    ResultMsg loaded = blank.initialMetaDataCache();
    EXPECT_EQ(loaded.code, 0) << loaded.message;
    EXPECT_EQ(blank.instanceInfo.Name, "new entity model");
    EXPECT_TRUE(blank.metaDataCache.tableList.empty());

    // No information table at all.
    InstanceDataManager none(openSession("none.db"), 0);
    loaded = none.initialMetaDataCache();
    EXPECT_NE(loaded.code, 0);
    EXPECT_EQ(loaded.message, "未找到当前EntityModel的信息");
    EXPECT_EQ(none.metaDataCache.entityModel.ID, 0);
}

TEST_F(MetadataCacheTest, NeedsASessionMadeByAService) {
    // Cache mode 1 makes the constructor try a load with a null session, which must not crash; the
    // explicit call then shows the error.
    InstanceDataManager detached(nullptr, 1);
    ResultMsg loaded = detached.initialMetaDataCache();
    EXPECT_EQ(loaded.code, 1);
    EXPECT_EQ(loaded.message, "_pSession = NULL !");

    // A session built straight on a connection reads its file but cannot reach the catalogue.
    ConnProviderSqlite provider("plant.db");
    ConnectionI* connection = nullptr;
    ASSERT_EQ(provider.createConnection(&connection), 0);
    {
        VNLSession bare(connection);
        InstanceDataManager instance(&bare, 0);
        loaded = instance.initialMetaDataCache();
        EXPECT_EQ(loaded.code, 1);
        // The name was filled in although the load failed, so after an error instanceInfo can be
        // set while the cached lists are empty.
        EXPECT_EQ(instance.instanceInfo.Name, "Plant");
        EXPECT_TRUE(instance.metaDataCache.tableList.empty());
    }
    provider.releaseConnection(connection);
}

TEST_F(MetadataCacheTest, AModelNamedOutsideAsciiIsFoundFromItsInformationRow) {
    // The information row holds the name as stored (UTF-8); the catalogue is
    // asked with the host's narrow text, so the load must not convert it twice.
    const ChineseInstance chinese = createChineseInstance("chinese.db");
    ASSERT_NE(chinese.session, nullptr);
    // Confirms the starting point: the creation was given the GBK name and stored it as UTF-8.
    EXPECT_EQ(vnl::test::queryFile("chinese.db", "select name from T_I_EntityModelInstanceInfo"),
              (vnl::test::Rows{{StringHelper::GBKToUTF8("泵站")}}));

    InstanceDataManager instance(chinese.session, 1);
    // The record keeps the stored UTF-8 text. The catalogue id below matches only if the name was
    // converted once on its way to the catalogue query.
    EXPECT_EQ(instance.instanceInfo.Name, StringHelper::GBKToUTF8("泵站"));
    EXPECT_EQ(instance.metaDataCache.entityModel.ID, chinese.modelId);
    ASSERT_EQ(instance.metaDataCache.tableList.size(), 1u);
    EXPECT_EQ(instance.metaDataCache.tableList.front().innerName, "Tank_1");
    EXPECT_EQ(instance.metaDataCache.columnList.size(), 1u);
}

TEST_F(MetadataCacheTest, LookupsByNameMatchNamesOutsideAscii) {
    // The host names tables and columns in GBK; the cache holds them as stored (UTF-8).
    const int modelId = addModelVersion("Tanks").ID;
    // Here the inner name is outside ASCII as well, so lookups by either name depend on the
    // conversion.
    const int tableId = addTable(modelId, "水箱", "水箱_1", 1);
    addColumn(tableId, "水位", "level", 3);
    useNewInstance("Tanks", 1, "names.db", 1);

    // The marker differs from the expected name, so a lookup that silently misses fails the
    // comparison that follows.
    std::string innerName = "untouched";
    manager->getMTableInnerNameByName("水箱", innerName);
    EXPECT_EQ(innerName, StringHelper::GBKToUTF8("水箱_1"));

    MTable table;
    manager->getMTableCacheByInnerName("水箱_1", table);
    EXPECT_EQ(table.ID, tableId);

    std::string columnInnerName;
    manager->getMNormalColInnerNameByName("水箱_1", "水位", columnInnerName);
    EXPECT_EQ(columnInnerName, "level");

    // The table form of the query finds the table by the host's inner name.
    std::list<ITableData> rows;
    // The new file has no rows in this table, so only the code is checked: it shows that the table
    // was found. The message is converted to UTF-8 just for the test log.
    ResultMsg read = vnl::test::quietly([&] { return manager->getITableData("水箱_1", {}, rows, nullptr); });
    EXPECT_EQ(read.code, 0) << StringHelper::GBKToUTF8(read.message);
}

TEST_F(MetadataCacheTest, NamesOutsideAsciiRoundTripThroughTheCache) {
    // Names the cache hands out are stored text (UTF-8); the host's own are GBK.
    // Both find the table and its columns, and the handed-out names serve every
    // operation on the file.
    const int modelId = addModelVersion("水厂").ID;
    const int tableId = addTable(modelId, "表一", "表一_1", 1);
    addColumn(tableId, "列一", "列一", 2);
    useNewInstance("水厂", 1, "names.db", 1);
    // The u8 literals are UTF-8, like the names in the cache, while the plain literals are in the
    // host's GBK. The same characters thus give different bytes, and this test uses both forms on
    // purpose.
    const std::string tableInner = u8"表一_1";
    const std::string columnInner = u8"列一";

    std::string innerName;
    manager->getMTableInnerNameByName("表一", innerName);
    EXPECT_EQ(innerName, tableInner);
    // Cleared so that the second lookup cannot pass on the answer left by the first.
    innerName.clear();
    manager->getMTableInnerNameByName(u8"表一", innerName);
    EXPECT_EQ(innerName, tableInner);
    MTable byId;
    manager->getMTableCacheByID(tableId, byId);
    EXPECT_EQ(byId.innerName, tableInner);
    // Tries the table's name in both encodings, and for each of them the column's name in both.
    // All four pairs must lead to the same stored column name.
    for (const std::string& name : {tableInner, std::string("表一_1")}) {
        SCOPED_TRACE(StringHelper::GBKToUTF8(name));
        MTable table;
        manager->getMTableCacheByInnerName(name, table);
        EXPECT_EQ(table.ID, tableId);
        for (const std::string& column : {columnInner, std::string("列一")}) {
            std::string found;
            manager->getMNormalColInnerNameByName(name, column, found);
            EXPECT_EQ(found, columnInner);
        }
    }

    // Row writes and schema changes take the stored names; a query finds the table by them.
    ASSERT_EQ(manager->addITableData(vnl::test::makeRow(tableInner, {{columnInner, 2, "数据"}}), 0).code, 0);
    ResultMsg written = commitQuietly(session);
    ASSERT_EQ(written.code, 0) << StringHelper::GBKToUTF8(written.message);
    std::list<ITableData> rows;
    ResultMsg read = vnl::test::quietly([&] { return manager->getITableData(tableInner, {}, rows, nullptr); });
    EXPECT_EQ(read.code, 0) << StringHelper::GBKToUTF8(read.message);
    ASSERT_EQ(rows.size(), 1u);
    // Index 1 is the first column after ID. The value went in as GBK and comes back in the stored
    // UTF-8.
    EXPECT_EQ(rows.front().columnValues[1], u8"数据");
    MNormalColumn added = columnRecord(tableId, "列二", u8"列二", 1, 1);
    ResultMsg changed = vnl::test::quietly([&] { return manager->addNormalColumnInstance(tableInner, added); });
    EXPECT_EQ(changed.code, 0) << StringHelper::GBKToUTF8(changed.message);

    // The upgrade adds the next version's column; the reloaded cache finds it by either name.
    const int next = addModelVersion("水厂").ID;
    linkTable(tableId, next);
    addColumn(tableId, "列三", "列三", 3, 2);
    // The cache was loaded for version 1 and does not know the third column; the lookup at the end
    // succeeds only if the upgrade reloads it.
    ResultMsg upgraded = vnl::test::quietly([&] { return manager->upgradeVersion(2); });
    EXPECT_EQ(upgraded.code, 0) << StringHelper::GBKToUTF8(upgraded.message);
    // Both later columns stand at the end in the order they were added, and the column added by
    // addNormalColumnInstance is still there after the upgrade.
    EXPECT_EQ(vnl::test::columnNames("names.db", tableInner),
              (std::vector<std::string>{"ID", u8"列一", u8"列二", u8"列三"}));
    std::string third;
    // Mixes the encodings: the table is given by its stored name and the column in GBK.
    manager->getMNormalColInnerNameByName(tableInner, "列三", third);
    EXPECT_EQ(third, u8"列三");
}
