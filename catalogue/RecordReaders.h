#pragma once

// Reading one result row into a catalogue record, columns by their 1-based
// position in the order of the SELECT lists the catalogue queries use.

#include "VarnelSpace/Records.h"
#include "VarnelSpace/SqliteVNI.h"

namespace vnl::catalogue {

// ID, Name, Version, Type, Description, isVersionLocked, isDeleted, isReleased, DisplayName.
void readEntityModel(VarnelSpace::ResultSetI& row, VarnelSpace::MEntityModel& model);

// ID, Name, Version, Description, T_M_EntityModelID, isDeleted, addVersion,
// delVersion, DisplayName, innerName, countType.
void readTable(VarnelSpace::ResultSetI& row, VarnelSpace::MTable& table);

// The same without T_M_EntityModelID (ten columns); the record keeps its own.
void readLinkedTable(VarnelSpace::ResultSetI& row, VarnelSpace::MTable& table);

// The 25 column fields: ID, Name, Version, Description, DefaultValue,
// DataType, isIndex, isOnly, isAutoIncrement, MaxLength, MinLength,
// NumLength, NumPresision, T_M_EntityViewID, T_M_EntityTableID, isDeleted,
// addVersion, delVersion, DisplayName, innerName, T_M_EntityModelID,
// isFindKey, FkType, FkTableID, interfaceAttrType. Without withModelId the
// row lacks T_M_EntityModelID (24 columns) and the record keeps its own.
void readColumn(VarnelSpace::ResultSetI& row, VarnelSpace::MNormalColumn& column, bool withModelId);

// ID, Name, Description, folderType, T_M_FolderID, T_M_EntityModelID.
void readFolder(VarnelSpace::ResultSetI& row, VarnelSpace::MFolder& folder);

}  // namespace vnl::catalogue
