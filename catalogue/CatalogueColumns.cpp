// Catalogue columns: rows of T_M_NormalColumn, versioned by addVersion and
// delVersion rather than copied per model version.

#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/CatalogueWrites.h"
#include "catalogue/RecordReaders.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"
#include "sql/Query.h"
#include "sql/Rows.h"

namespace VarnelSpace {

using namespace vnl::catalogue;
using namespace vnl::sql;

namespace {

// Reads every row of the query, all 25 column fields, onto the end of columns.
void appendColumns(VNLSession* session, const std::string& sql, ResultMsg& result, std::list<MNormalColumn>& columns,
                   bool withModelId) {
    forEachRow(session, sql, result, [&](ResultSetI& row) {
        MNormalColumn column;
        readColumn(row, column, withModelId);
        columns.push_back(column);
    });
}

// The row of an insert (ID numbered by the database, innerName trimmed or
// defaulted) or of an update (innerName as held). T_M_EntityModelID is never
// written, addVersion is taken as handed in, and the two spell three column
// names differently.
ITableData columnRow(const MNormalColumn& column, bool forInsert) {
    ITableData row = makeRow("T_M_NormalColumn", {});
    if (forInsert) appendFields(row, {{"ID", ColumnKind::Integer, "NULL"}});
    appendFields(row, {{"Name", column.Name},
                       {"Version", column.Version},
                       {"Description", column.Description},
                       {"DefaultValue", column.DefaultValue},
                       {"DataType", column.DataType},
                       {"isIndex", column.isIndex},
                       {"isOnly", column.isOnly},
                       {"isAutoIncrement", column.isAutoIncrement},
                       {"MaxLength", column.MaxLength},
                       {"MinLength", column.MinLength},
                       {"NumLength", column.NumLength},
                       {"NumPresision", column.NumPresision},
                       {"T_M_EntityViewID", column.T_M_EntityViewID},
                       {"T_M_EntityTableID", column.T_M_EntityTableID},
                       {forInsert ? "IsDeleted" : "isDeleted", column.isDeleted},
                       {"addVersion", column.addVersion},
                       {"delVersion", column.delVersion},
                       {forInsert ? "DisplayName" : "displayName", column.DisplayName},
                       {"innerName", forInsert ? innerNameOrDefault(column.innerName, column.Name, column.Version)
                                               : column.innerName},
                       {forInsert ? "IsFindKey" : "isFindKey", column.isFindKey},
                       {"FkType", column.FkType},
                       {"FkTableID", column.FkTableID},
                       {"interfaceAttrType", column.interfaceAttrType}});
    return row;
}

}  // namespace

ResultMsg MetaDataManager::getMNormalColumnById(int id, MNormalColumn& column) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    forEachRow(_pSession,
               "SELECT ID,Name,Version,Description,DefaultValue,DataType,isIndex,isOnly,"
               "isAutoIncrement,MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,"
               "T_M_EntityTableID,isDeleted,addVersion,delVersion, DisplayName , innerName,"
               "T_M_EntityModelID, isFindKey, FkType, FkTableID, interfaceAttrType from "
               "T_M_NormalColumn where id = " +
                   StringHelper::int2String(id) + " ; ",
               result, [&](ResultSetI& row) { readColumn(row, column, true); });
    return result;
}

ResultMsg MetaDataManager::getMNormalColumnListByTableId(int tableId, std::list<MNormalColumn>& columns) {
    if (_pSession == nullptr) return noSession();
    ResultMsg result;
    appendColumns(_pSession,
                  "SELECT \tID,Name,Version,Description,DefaultValue,DataType,isIndex,isOnly,"
                  "isAutoIncrement,MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,"
                  "T_M_EntityTableID,isDeleted,addVersion,delVersion, DisplayName, innerName,"
                  "T_M_EntityModelID, isFindKey, FkType, FkTableID, interfaceAttrType from "
                  "T_M_NormalColumn where T_M_EntityTableID = " +
                      StringHelper::int2String(tableId) + " ; ",
                  result, columns, true);
    return result;
}

ResultMsg MetaDataManager::getMNormalColumnListByEntityModelId(int modelId, std::list<MNormalColumn>& columns,
                                                               int fallbackFilter) {
    if (_pSession == nullptr) return noSession();

    MEntityModel model;
    ResultMsg result = getEntityModelByID(modelId, model);
    if (result.code != 0) return result;
    const std::string version = StringHelper::int2String(model.Version);

    // Columns of the linked tables that are live in this version, by table as linked, then as made.
    appendColumns(_pSession,
                  " SELECT \tA.ID, A.Name, A.Version, A.Description, A.DefaultValue, A.DataType, "
                  "A.isIndex,  A.isOnly, A.isAutoIncrement, A.MaxLength, A.MinLength, A.NumLength, "
                  "A.NumPresision,  A.T_M_EntityViewID, A.T_M_EntityTableID, A.isDeleted, "
                  "A.addVersion, A.delVersion,  A.DisplayName, A.innerName, A.isFindKey, A.FkType, "
                  "A.FkTableID,A.interfaceAttrType  from T_M_NormalColumn A, T_M_R_MODELTABLE B  "
                  "where B.T_M_EntityModelID = " +
                      StringHelper::int2String(modelId) +
                      "  and A.T_M_EntityTableID = B.T_M_EntityTableID and A.addVersion <= " + version +
                      "  and (( A.delVersion=0) or ( A.delVersion> " + version + "))" +
                      vnl::sql::dialectOf(_pSession).creationOrder("B.ID, A.ID") + " ; ",
                  result, columns, false);
    if (result.code != 0 || !columns.empty()) return result;

    // Nothing at all (a list handed in with records never gets here): the
    // columns that name the model row directly.
    if (fallbackFilter == 0) {
        appendColumns(_pSession,
                      "SELECT \tID,Name,Version,Description,DefaultValue,DataType,isIndex,isOnly,"
                      "isAutoIncrement,MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,"
                      "T_M_EntityTableID,isDeleted,addVersion,delVersion, DisplayName, innerName,"
                      "T_M_EntityModelID, isFindKey, FkType, FkTableID, interfaceAttrType  from "
                      "T_M_NormalColumn where T_M_EntityModelID = " +
                          StringHelper::int2String(modelId) + " and isDeleted = 0; ",
                      result, columns, true);
    } else if (fallbackFilter == 1) {
        appendColumns(_pSession,
                      "SELECT \tID,Name,Version,Description,DefaultValue,DataType,isIndex,isOnly,"
                      "isAutoIncrement,MaxLength,MinLength,NumLength,NumPresision,T_M_EntityViewID,"
                      "T_M_EntityTableID,isDeleted,addVersion,delVersion, DisplayName, innerName,"
                      "T_M_EntityModelID, isFindKey, FkType, FkTableID,interfaceAttrType from "
                      "T_M_NormalColumn where T_M_EntityModelID = " +
                          StringHelper::int2String(modelId) + " ; ",
                      result, columns, true);
    }
    return result;
}

ResultMsg MetaDataManager::addMNormalColumn(MNormalColumn column) {
    if (_pSession == nullptr) return noSession();
    return insertAndCommit(_pSession, columnRow(column, true));
}

ResultMsg MetaDataManager::updateMNormalColumn(MNormalColumn column) {
    if (_pSession == nullptr) return noSession();
    return updateRows(_pSession, columnRow(column, false), {condition("id", "=", StringHelper::int2String(column.ID))},
                      false);
}

ResultMsg MetaDataManager::delMNormalColumnById(int columnId, int modelId) {
    if (_pSession == nullptr) return noSession();

    MNormalColumn column;
    ResultMsg read = getMNormalColumnById(columnId, column);
    if (read.code != 0) return read;
    if (column.ID <= 0) return ResultMsg{1, "该nomalColumn不存在，无法删除！"};
    MTable table;
    read = getMTableById(column.T_M_EntityTableID, table);
    if (read.code != 0) return read;
    if (table.ID <= 0) return ResultMsg{1, "所属Table不存在，无法保存！"};
    MEntityModel model;
    read = getEntityModelByID(modelId, model);
    if (read.code != 0) return read;
    if (model.isVersionLocked == 1) {
        return ResultMsg{1, "该MNormalColumn所属数据模型已经定版，不允许删除NormalColumn!"};
    }
    // The row stays: earlier versions still list the column.
    return updateRows(_pSession, makeRow("T_M_NormalColumn", {{"delVersion", model.Version}}),
                      {condition("id", "=", StringHelper::int2String(columnId))}, false);
}

}  // namespace VarnelSpace
