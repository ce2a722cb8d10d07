#include "catalogue/RecordReaders.h"

namespace vnl::catalogue {

using VarnelSpace::ResultSetI;

void readEntityModel(ResultSetI& row, VarnelSpace::MEntityModel& model) {
    model.ID = row.getInt(1);
    model.Name = row.getString(2);
    model.Version = row.getInt(3);
    model.Type = row.getInt(4);
    model.Description = row.getString(5);
    model.isVersionLocked = row.getInt(6);
    model.isDeleted = row.getInt(7);
    model.isReleased = row.getInt(8);
    model.DisplayName = row.getString(9);
}

namespace {

// The table fields after T_M_EntityModelID, starting at column first.
void readTableTail(ResultSetI& row, VarnelSpace::MTable& table, int first) {
    table.isDeleted = row.getInt(first);
    table.addVersion = row.getInt(first + 1);
    table.delVersion = row.getInt(first + 2);
    table.DisplayName = row.getString(first + 3);
    table.innerName = row.getString(first + 4);
    table.countType = row.getInt(first + 5);
}

void readTableHead(ResultSetI& row, VarnelSpace::MTable& table) {
    table.ID = row.getInt(1);
    table.Name = row.getString(2);
    table.Version = row.getInt(3);
    table.Description = row.getString(4);
}

}  // namespace

void readTable(ResultSetI& row, VarnelSpace::MTable& table) {
    readTableHead(row, table);
    table.T_M_EntityModelID = row.getInt(5);
    readTableTail(row, table, 6);
}

void readLinkedTable(ResultSetI& row, VarnelSpace::MTable& table) {
    readTableHead(row, table);
    readTableTail(row, table, 5);
}

void readColumn(ResultSetI& row, VarnelSpace::MNormalColumn& column, bool withModelId) {
    column.ID = row.getInt(1);
    column.Name = row.getString(2);
    column.Version = row.getInt(3);
    column.Description = row.getString(4);
    column.DefaultValue = row.getString(5);
    column.DataType = row.getInt(6);
    column.isIndex = row.getInt(7);
    column.isOnly = row.getInt(8);
    column.isAutoIncrement = row.getInt(9);
    column.MaxLength = row.getInt(10);
    column.MinLength = row.getInt(11);
    column.NumLength = row.getInt(12);
    column.NumPresision = row.getInt(13);
    column.T_M_EntityViewID = row.getInt(14);
    column.T_M_EntityTableID = row.getInt(15);
    column.isDeleted = row.getInt(16);
    column.addVersion = row.getInt(17);
    column.delVersion = row.getInt(18);
    column.DisplayName = row.getString(19);
    column.innerName = row.getString(20);
    int next = 21;
    if (withModelId) column.T_M_EntityModelID = row.getInt(next++);
    column.isFindKey = row.getInt(next++);
    column.FkType = row.getInt(next++);
    column.FkTableID = row.getInt(next++);
    column.interfaceAttrType = row.getInt(next);
}

void readFolder(ResultSetI& row, VarnelSpace::MFolder& folder) {
    folder.ID = row.getInt(1);
    folder.Name = row.getString(2);
    folder.Description = row.getString(3);
    folder.folderType = row.getInt(4);
    folder.T_M_FolderID = row.getInt(5);
    folder.T_M_EntityModelID = row.getInt(6);
}

}  // namespace vnl::catalogue
