// The typical request of a host, end to end, in the working folder:
// create the catalogue, describe a model version with tables and columns of
// every kind, lock it, create an instance file from it, write and read rows
// and a blob cell, then add version 2 and upgrade the instance to it.

#include <VarnelSpace/VarnelSpace.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace VarnelSpace;

namespace {

// Messages are GBK; the terminal reads UTF-8.
std::string shown(const std::string& gbk) { return StringHelper::GBKToUTF8(gbk); }

void report(const std::string& step, const ResultMsg& result) {
    std::printf("== %-46s code %d  %s\n", step.c_str(), result.code, shown(result.message).c_str());
}

// Each commit prints the batch it runs; keep it apart from the report.
ResultMsg commit(VNLSession* session) {
    std::printf("-- batch:\n");
    ResultMsg result = session->commit();
    std::fflush(stdout);
    return result;
}

int newId(const ResultMsg& result) { return StringHelper::string2int(result.message); }

MNormalColumn column(int tableId, const std::string& name, int dataType, int addVersion) {
    MNormalColumn c;
    c.Name = name;
    c.innerName = name;
    c.DataType = dataType;
    c.MaxLength = 64;
    c.NumPresision = 3;
    c.T_M_EntityTableID = tableId;
    c.addVersion = addVersion;
    c.Version = addVersion;
    return c;
}

int addTable(MetaDataManager& meta, const MEntityModel& model, const std::string& name, int addVersion) {
    MTable table;
    table.Name = name;
    table.innerName = name;
    table.Version = model.Version;
    table.addVersion = addVersion;
    table.T_M_EntityModelID = model.ID;
    ResultMsg result = meta.addMTable(table);
    report("addMTable(" + name + ")", result);
    return newId(result);
}

void addColumns(MetaDataManager& meta, const std::vector<MNormalColumn>& columns) {
    for (const MNormalColumn& c : columns) report("addMNormalColumn(" + c.Name + ")", meta.addMNormalColumn(c));
}

ITableData row(const std::string& table, const std::vector<std::pair<std::string, std::string>>& values,
               const std::vector<int>& kinds) {
    ITableData data;
    data.tableName = table;
    data.columnCount = static_cast<int>(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        data.columnNames[i] = values[i].first;
        data.columnValues[i] = values[i].second;
        data.columnTypes[i] = kinds[i];
    }
    return data;
}

void printRows(const std::list<ITableData>& rows) {
    if (rows.empty()) {
        std::printf("   (no rows)\n");
        return;
    }
    std::printf("   ");
    for (int i = 0; i < rows.front().columnCount; ++i) std::printf("%-16s", rows.front().columnNames[i].c_str());
    std::printf("\n");
    for (const ITableData& r : rows) {
        std::printf("   ");
        for (int i = 0; i < r.columnCount; ++i) std::printf("%-16s", r.columnValues[i].c_str());
        std::printf("\n");
    }
}

MNormalColumn selected(const std::string& name, int dataType) {
    MNormalColumn c;
    c.innerName = name;
    c.DataType = dataType;
    return c;
}

}  // namespace

int main() {
    VNLService service;

    // 1. The catalogue, and version 1 of a model with tables and columns of every kind.
    VNLSession* catalogue = nullptr;
    report("createSession(catalogue)", service.createSession(service.catalogPath(), catalogue));
    if (catalogue == nullptr) return 1;
    MetaDataManager meta(catalogue);
    report("createMetaDataDBTables", meta.createMetaDataDBTables());

    MEntityModel model;
    model.Name = "PumpStation";
    model.Description = "pumps of one station";
    model.Type = 1;
    report("addEntityModel(PumpStation)", meta.addEntityModel(model));
    std::printf("   model version %d, id %d\n", model.Version, model.ID);

    int pumpId = addTable(meta, model, "Pump", 1);
    addColumns(meta, {column(pumpId, "Name", 2, 1), column(pumpId, "Flow", 3, 1), column(pumpId, "Stages", 1, 1),
                      column(pumpId, "Curve", 6, 1), column(pumpId, "Photo", 4, 1), column(pumpId, "Manual", 5, 1)});
    int stationId = addTable(meta, model, "Station", 1);
    addColumns(meta, {column(stationId, "Title", 2, 1), column(stationId, "Pumps", 1, 1)});
    report("lockEntityModelVersion(1)", meta.lockEntityModelVersion(model.ID));

    // 2. An instance file made from version 1.
    InstanceDataManager creator(catalogue, 0);
    IEntityModel info;
    info.Name = model.Name;
    info.Version = 1;
    info.location = "./pump_station.db";
    VNLSession* instance = nullptr;
    report("createEntityModelInstance_Create", creator.createEntityModelInstance_Create(info, instance, 1));
    if (instance == nullptr) return 1;

    // 3. Rows: text with quotes and Chinese, numbers and NULLs, in one transaction.
    InstanceDataManager data(instance, 1);
    std::printf("   instance follows %s version %d, %zu tables cached\n", data.instanceInfo.Name.c_str(),
                data.instanceInfo.Version, data.metaDataCache.tableList.size());
    const std::vector<int> pumpKinds = {2, 3, 1};
    data.addITableData(row("Pump", {{"Name", "O'Brien booster"}, {"Flow", "12.5"}, {"Stages", "3"}}, pumpKinds), 0);
    data.addITableData(row("Pump", {{"Name", "一号泵"}, {"Flow", " 7.25 "}, {"Stages", ""}}, pumpKinds), 0);
    data.addITableData(row("Pump", {{"Name", "spare"}, {"Flow", "NULL"}, {"Stages", "1"}}, pumpKinds), 0);
    data.addITableData(row("Station", {{"Title", "北站 'north'"}, {"Pumps", "3"}}, {2, 1}), 1);
    report("commit(4 rows)", commit(instance));

    // 4. Queries with a condition and an ordering.
    std::list<ITableData> rows;
    IQueryCondition flowing;
    flowing.columnName = "Stages";
    flowing.operation = ">=";
    flowing.value = "1";
    IOrderClause byName;
    byName.orderColumn = "Name";
    byName.orderDirection = "desc";
    report(
        "getITableData(Pump columns, Stages>=1)",
        data.getITableData("Pump", {selected("ID", 1), selected("Name", 2), selected("Flow", 3), selected("Stages", 1)},
                           {flowing}, rows, &byName));
    printRows(rows);
    rows.clear();
    report("getITableData(Station)", data.getITableData("Station", {}, rows, nullptr));
    printRows(rows);

    // 5. A blob cell: an array of doubles stored in row 1 and read back.
    std::vector<double> curve = {0.0, 1.5, -2.25, 1e300, -0.0};
    report("updateIBlobTableData(Pump.Curve, row 1)",
           data.updateIBlobTableData("Pump", "Curve", curve.data(), static_cast<int>(curve.size()), 1));
    double* back = nullptr;
    int count = 0;
    report("getIBlobTableData(Pump.Curve, row 1)", data.getIBlobTableData("Pump", "Curve", 1, back, count));
    std::printf("   %d values:", count);
    for (int i = 0; i < count; ++i) std::printf(" %g", back[i]);
    std::printf("\n");
    delete[] back;

    // 6. Version 2: the tables carried over, a new column and a new table; then the upgrade.
    MEntityModel model2;
    model2.Name = model.Name;
    model2.Type = 1;
    report("addEntityModel(PumpStation v2)", meta.addEntityModel(model2));
    std::printf("   model version %d, id %d\n", model2.Version, model2.ID);
    for (int tableId : {pumpId, stationId}) {
        MTable linked;
        meta.getMTableById(tableId, linked);
        linked.T_M_EntityModelID = model2.ID;
        report("addMTable(link " + linked.Name + " into v2)", meta.addMTable(linked));
    }
    addColumns(meta, {column(pumpId, "Head", 3, 2)});
    int valveId = addTable(meta, model2, "Valve", 2);
    addColumns(meta, {column(valveId, "Tag", 2, 2), column(valveId, "Open", 1, 2)});
    report("lockEntityModelVersion(2)", meta.lockEntityModelVersion(model2.ID));

    report("upgradeVersion(2)", data.upgradeVersion(2));
    std::printf("   instance now follows version %d, %zu tables cached\n", data.instanceInfo.Version,
                data.metaDataCache.tableList.size());
    std::list<MNormalColumn> pumpColumns;
    data.getColumnInfo("Pump", pumpColumns);
    std::printf("   Pump columns:");
    for (const MNormalColumn& c : pumpColumns) std::printf(" %s(%d)", c.innerName.c_str(), c.DataType);
    std::printf("\n");
    data.addITableData(row("Valve", {{"Tag", "V-1"}, {"Open", "1"}}, {2, 1}), 0);
    report("commit(Valve row)", commit(instance));
    rows.clear();
    report("getITableData(Valve)", data.getITableData("Valve", {}, rows, nullptr));
    printRows(rows);

    delete instance;
    delete catalogue;
    return 0;
}
