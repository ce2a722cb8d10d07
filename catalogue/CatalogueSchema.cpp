#include <list>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "sql/ColumnKind.h"
#include "sql/NoSession.h"
#include "sql/PostgresDialect.h"

namespace VarnelSpace {
namespace {

using vnl::sql::ColumnKind;

struct ColumnLayout {
    const char* name;
    ColumnKind kind;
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
         {{"Name", ColumnKind::Text, 255},
          {"Version", ColumnKind::Integer, 10},
          {"Type", ColumnKind::Text, 255},
          {"Description", ColumnKind::Text, 255},
          {"isVersionLocked", ColumnKind::Integer, 10},
          {"isDeleted", ColumnKind::Integer, 10},
          {"isReleased", ColumnKind::Integer, 10},
          {"DisplayName", ColumnKind::Text, 255}}},
        {"T_M_EntityTable",
         {{"Name", ColumnKind::Text, 255},
          {"Version", ColumnKind::Integer, 10},
          {"Description", ColumnKind::Text, 255},
          {"T_M_EntityModelID", ColumnKind::Integer, 10},
          {"IsDeleted", ColumnKind::Integer, 10},
          {"addVersion", ColumnKind::Integer, 10},
          {"delVersion", ColumnKind::Integer, 10},
          {"DisplayName", ColumnKind::Text, 255},
          {"innerName", ColumnKind::Text, 255},
          {"countType", ColumnKind::Integer, 255}}},
        {"T_M_NormalColumn",
         {{"Name", ColumnKind::Text, 255},
          {"Version", ColumnKind::Integer, 10},
          {"Description", ColumnKind::Text, 255},
          {"DefaultValue", ColumnKind::Text, 255},
          {"DataType", ColumnKind::Integer, 10},
          {"isIndex", ColumnKind::Integer, 10},
          {"isOnly", ColumnKind::Integer, 10},
          {"isAutoIncrement", ColumnKind::Integer, 10},
          {"MaxLength", ColumnKind::Integer, 10},
          {"MinLength", ColumnKind::Integer, 10},
          {"NumLength", ColumnKind::Integer, 10},
          {"NumPresision", ColumnKind::Integer, 10},
          {"T_M_EntityViewID", ColumnKind::Integer, 10},
          {"T_M_EntityTableID", ColumnKind::Integer, 10},
          {"isDeleted", ColumnKind::Integer, 10},
          {"addVersion", ColumnKind::Integer, 10},
          {"delVersion", ColumnKind::Integer, 10},
          {"DisplayName", ColumnKind::Text, 255},
          {"innerName", ColumnKind::Text, 255},
          {"T_M_EntityModelID", ColumnKind::Integer, 10},
          {"isFindKey", ColumnKind::Integer, 10},
          {"FkType", ColumnKind::Integer, 10},
          {"FkTableID", ColumnKind::Integer, 10},
          {"interfaceAttrType", ColumnKind::Integer, 10}}},
        {"T_M_Version", {{"currMaxVersionNo", ColumnKind::Integer, 10}, {"Type", ColumnKind::Text, 255}}},
        {"T_M_R_ModelTable",
         {{"T_M_EntityModelID", ColumnKind::Integer, 10}, {"T_M_EntityTableID", ColumnKind::Integer, 10}}},
        {"T_M_Folder",
         {{"Name", ColumnKind::Text, 255},
          {"Description", ColumnKind::Text, 255},
          {"folderType", ColumnKind::Integer, 10},
          {"T_M_FolderID", ColumnKind::Integer, 10},
          {"T_M_EntityModelID", ColumnKind::Integer, 10}}},
        {"T_M_R_FolderTable",
         {{"T_M_EntityTableID", ColumnKind::Integer, 10}, {"T_M_FolderID", ColumnKind::Integer, 10}}},
    };
    return tables;
}

}  // namespace

ResultMsg MetaDataManager::createMetaDataDBTables() {
    if (_pSession == nullptr) return vnl::sql::noSession();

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
            column.DataType = vnl::sql::codeOf(columnLayout.kind);
            column.MaxLength = columnLayout.maxLength;
            columns.push_back(column);
        }
        // Each table commits by itself; a table that exists already is
        // refused and rolled back, which leaves the file unchanged.
        ignoreResult(builder.addMTableInstance(table, columns));
    }
    // Indexes on the columns the version lists join on: the lists then come
    // back in catalogue order (by link, then by column id) instead of an order
    // the query planner picks, and they stay fast as the catalogue grows.
    _pSession->addSqlStr(
        "CREATE INDEX IF NOT EXISTS T_M_NormalColumn_TableID ON T_M_NormalColumn(T_M_EntityTableID);"
        "CREATE INDEX IF NOT EXISTS T_M_R_ModelTable_ModelID ON T_M_R_ModelTable(T_M_EntityModelID);");
    ignoreResult(_pSession->commit());  // as the tables: an existing index is kept
    // On a server several sessions write one catalogue; a batch of its own,
    // so that a catalogue already holding two rows of one version keeps the
    // indexes above.
    if (_pSession->onServer()) {
        _pSession->addSqlStr(vnl::sql::kModelVersionIndex);
        ignoreResult(_pSession->commit());
    }
    return ResultMsg{};
}

}  // namespace VarnelSpace
