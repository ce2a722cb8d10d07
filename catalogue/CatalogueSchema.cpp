#include <list>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/VNLService.h"

namespace VarnelSpace {
namespace {

struct ColumnLayout {
    const char* name;
    int dataType;   // 1 integer, 2 text
    int maxLength;
};

struct TableLayout {
    const char* name;
    std::list<ColumnLayout> columns;
};

// The catalogue's tables in creation order: the four core tables, then the
// link and folder tables, so every catalogue operation works on a file this
// operation made.
const std::list<TableLayout>& catalogueTables() {
    static const std::list<TableLayout> tables = {
        {"T_M_EntityModel",
         {{"Name", 2, 255}, {"Version", 1, 10}, {"Type", 2, 255}, {"Description", 2, 255},
          {"isVersionLocked", 1, 10}, {"isDeleted", 1, 10}, {"isReleased", 1, 10},
          {"DisplayName", 2, 255}}},
        {"T_M_EntityTable",
         {{"Name", 2, 255}, {"Version", 1, 10}, {"Description", 2, 255},
          {"T_M_EntityModelID", 1, 10}, {"IsDeleted", 1, 10}, {"addVersion", 1, 10},
          {"delVersion", 1, 10}, {"DisplayName", 2, 255}, {"innerName", 2, 255},
          {"countType", 1, 255}}},
        {"T_M_NormalColumn",
         {{"Name", 2, 255}, {"Version", 1, 10}, {"Description", 2, 255},
          {"DefaultValue", 2, 255}, {"DataType", 1, 10}, {"isIndex", 1, 10}, {"isOnly", 1, 10},
          {"isAutoIncrement", 1, 10}, {"MaxLength", 1, 10}, {"MinLength", 1, 10},
          {"NumLength", 1, 10}, {"NumPresision", 1, 10}, {"T_M_EntityViewID", 1, 10},
          {"T_M_EntityTableID", 1, 10}, {"isDeleted", 1, 10}, {"addVersion", 1, 10},
          {"delVersion", 1, 10}, {"DisplayName", 2, 255}, {"innerName", 2, 255},
          {"T_M_EntityModelID", 1, 10}, {"isFindKey", 1, 10}, {"FkType", 1, 10},
          {"FkTableID", 1, 10}, {"interfaceAttrType", 1, 10}}},
        {"T_M_Version", {{"currMaxVersionNo", 1, 10}, {"Type", 2, 255}}},
        {"T_M_R_ModelTable", {{"T_M_EntityModelID", 1, 10}, {"T_M_EntityTableID", 1, 10}}},
        {"T_M_Folder",
         {{"Name", 2, 255}, {"Description", 2, 255}, {"folderType", 1, 10},
          {"T_M_FolderID", 1, 10}, {"T_M_EntityModelID", 1, 10}}},
        {"T_M_R_FolderTable", {{"T_M_EntityTableID", 1, 10}, {"T_M_FolderID", 1, 10}}},
    };
    return tables;
}

}  // namespace

ResultMsg MetaDataManager::createMetaDataDBTables() {
    if (_pSession == nullptr) return ResultMsg{0, "_pSession = NULL !"};

    InstanceDataManager builder(_pSession, 0);
    for (const TableLayout& layout : catalogueTables()) {
        MTable table;
        table.Name = layout.name;
        table.innerName = layout.name;
        std::list<MNormalColumn> columns;
        for (const ColumnLayout& columnLayout : layout.columns) {
            MNormalColumn column;
            column.Name = columnLayout.name;
            column.innerName = columnLayout.name;
            column.DataType = columnLayout.dataType;
            column.MaxLength = columnLayout.maxLength;
            columns.push_back(column);
        }
        // Each table commits by itself; a table that exists already is
        // refused and rolled back, which leaves the file unchanged.
        builder.addMTableInstance(table, columns);
    }
    // Indexes on the columns the version lists join on: the lists then come
    // back in catalogue order (by link, then by column id) instead of an order
    // the query planner picks, and they stay fast as the catalogue grows.
    _pSession->addSqlStr(
        "CREATE INDEX IF NOT EXISTS T_M_NormalColumn_TableID ON T_M_NormalColumn(T_M_EntityTableID);"
        "CREATE INDEX IF NOT EXISTS T_M_R_ModelTable_ModelID ON T_M_R_ModelTable(T_M_EntityModelID);");
    _pSession->commit();
    return ResultMsg{};
}

}  // namespace VarnelSpace
