// Instance database creation from a catalogue model version, and the
// information row that records which model and version a file follows.

#include <memory>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "instance/CatalogueSession.h"
#include "platform/HostText.h"
#include "sql/ColumnKind.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"
#include "sql/Query.h"
#include "sql/Rows.h"

namespace VarnelSpace {
namespace {

constexpr const char* kInfoTable = "T_I_EntityModelInstanceInfo";

// The information table as the table builder makes it: column names spelled
// as stored, trailing spaces included; every other field at its default.
MTable infoTable(int version) {
    MTable table;
    table.Name = kInfoTable;
    table.Version = version;
    return table;
}

std::list<MNormalColumn> infoTableColumns() {
    using vnl::sql::ColumnKind;
    static const struct {
        const char* name;
        ColumnKind kind;
    } kColumns[] = {
        {"name", ColumnKind::Text},      {"version", ColumnKind::Integer},    {"checkCode", ColumnKind::Text},
        {"type", ColumnKind::Text},      {"description", ColumnKind::Text},   {"isEncrypted ", ColumnKind::Integer},
        {"location ", ColumnKind::Text}, {"MProjectGUID ", ColumnKind::Text}, {"M_VNSVersion ", ColumnKind::Text}};
    std::list<MNormalColumn> columns;
    for (const auto& named : kColumns) {
        MNormalColumn& column = columns.emplace_back();
        column.Name = named.name;
        column.DataType = vnl::sql::codeOf(named.kind);
    }
    return columns;
}

// The nine-column information row; the check code is always the fixed text,
// handed over in the host's own encoding like the other values.
ITableData infoRow(const IEntityModel& info) {
    return vnl::sql::makeRow(kInfoTable, {{"name", info.Name},
                                          {"version", info.Version},
                                          {"checkCode", vnl::platform::utf8ToHost(u8"待确定加密方案")},
                                          {"type", info.type},
                                          {"description", info.description},
                                          {"location", info.location},
                                          {"isEncrypted", info.isEncrypted},
                                          {"MProjectGUID", info.MProjectGUID},
                                          {"M_VNSVersion", info.M_VNSVersion}});
}

// The catalogue columns of one table, in list order; kinds 4 and 5 become blobs.
std::list<MNormalColumn> columnsOfTable(const std::list<MNormalColumn>& all, int tableId) {
    std::list<MNormalColumn> columns;
    for (const MNormalColumn& column : all) {
        if (column.T_M_EntityTableID != tableId) continue;
        MNormalColumn& copy = columns.emplace_back(column);
        copy.DataType = vnl::sql::asInstanceColumnCode(copy.DataType);
    }
    return columns;
}

void readInfoColumns(ResultSetI* rows, IEntityModel& info, bool withLastTwo) {
    info.Name = rows->getString(1);
    info.Version = rows->getInt(2);
    info.CheckCode = rows->getString(3);
    info.type = rows->getString(4);
    info.description = rows->getString(5);
    info.isEncrypted = rows->getInt(6);
    info.location = rows->getString(7);
    if (withLastTwo) {
        info.MProjectGUID = rows->getString(8);
        info.M_VNSVersion = rows->getString(9);
    }
}

}  // namespace

ResultMsg InstanceDataManager::createEntityModelInstance_Create(IEntityModel info, VNLSession*& newSession,
                                                                int keepSession) {
    if (_pSession == nullptr) return vnl::sql::noSession();

    VNLSession* opened = nullptr;
    ResultMsg result = vnl::instance::openThroughService(_pSession, info.location, opened);
    // Owned here until it is handed out; every early end closes the file.
    std::unique_ptr<VNLSession> instanceSession(opened);
    if (result.code != 0) return result;
    if (!instanceSession) return ResultMsg{0, result.message};

    InstanceDataManager builder(instanceSession.get(), 1);
    result = builder.addMTableInstance(infoTable(info.Version), infoTableColumns());
    if (result.code != 0) return result;

    MetaDataManager catalogue(_pSession);
    MEntityModel model;
    result = catalogue.getEntityModelByVersion(info.Version, info.Name, model);
    if (result.code != 0) return result;
    if (model.ID <= 0) return ResultMsg{1, "没有查找到 MEntityModel 元数据"};

    std::list<MTable> tables;
    result = catalogue.getMTableListByEntityModelId(model.ID, tables);
    if (result.code != 0) return result;
    if (tables.empty()) return ResultMsg{0, "没有查找到 Table 元数据"};

    std::list<MNormalColumn> columns;
    result = catalogue.getMNormalColumnListByEntityModelId(model.ID, columns, 0);
    if (result.code != 0) return result;

    for (const MTable& table : tables) {
        result = builder.addMTableInstance(table, columnsOfTable(columns, table.ID));
        if (result.code != 0) return result;
    }

    result = builder.addITableData(infoRow(info), 1);
    if (result.code != 0) return result;
    result = instanceSession->commit();
    if (result.code == 0 && keepSession == 1) newSession = instanceSession.release();
    return result;
}

ResultMsg InstanceDataManager::getEntityModelInstanceInfo(IEntityModel& info) {
    if (_pSession == nullptr) return vnl::sql::noSession(1);

    vnl::sql::Query query(_pSession->connection());
    if (query.statement() == nullptr) return ResultMsg{1, ""};

    // Several rows: the last one made counts.
    const std::string order = vnl::sql::dialectOf(_pSession).creationOrder("ID");
    ResultMsg result = query.run(
        "SELECT Name,Version, CheckCode,type, description, isEncrypted, location,MProjectGUID, "
        "M_VNSVersion from T_I_EntityModelInstanceInfo" +
        order + " ; ");
    bool withLastTwo = true;
    if (query.resultSet() == nullptr) {
        // An information table made before the last two columns existed.
        result = query.run(
            "SELECT Name,Version, CheckCode,type, description, isEncrypted, location from "
            "T_I_EntityModelInstanceInfo" +
            order + " ; ");
        withLastTwo = false;
    }
    if (ResultSetI* rows = query.resultSet()) {
        while (rows->next()) {
            readInfoColumns(rows, info, withLastTwo);
            result.code = 0;
        }
        const ResultMsg failed = rows->readError();
        if (failed.code != 0) result = failed;
    }
    return result;
}

ResultMsg InstanceDataManager::updateEntityModelInstanceInfo(IEntityModel info) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    std::list<IQueryCondition> rowOne{IQueryCondition{"id", "=", "1", ""}};
    ResultMsg queued = updateITableData(infoRow(info), rowOne);
    if (queued.code != 0) return queued;
    return _pSession->commit();
}

}  // namespace VarnelSpace
