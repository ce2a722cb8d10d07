#pragma once

// An instance file as the tool reads it: its own tables and columns through
// the library's schema read (the file may hold what its version lacks), row
// counts and the information row through the library's row reader.

#include <VarnelSpace/VarnelSpace.h>

#include <list>
#include <string>

#include "Workspace.h"

namespace vnl::tool {

constexpr const char* kInfoTableName = "T_I_EntityModelInstanceInfo";

// Every table of the file in the order they were made, SQLite's own left
// out. Throws Failure when the file cannot be read.
std::list<VarnelSpace::IFileTable> fileTables(VarnelSpace::InstanceDataManager& file, const FilePath& path);
// The table or column of that name, as stored or else without regard to ASCII case; null when none.
const VarnelSpace::IFileTable* findTable(const std::list<VarnelSpace::IFileTable>& tables, const std::string& name);
const VarnelSpace::IFileColumn* findColumn(const VarnelSpace::IFileTable& table, const std::string& name);

long long rowCount(VarnelSpace::InstanceDataManager& file, const std::string& table, bool onServer);

// The information row; throws Failure when the file has none.
VarnelSpace::IEntityModel instanceInfo(VarnelSpace::InstanceDataManager& file,
                                       const std::list<VarnelSpace::IFileTable>& tables, const FilePath& path);

// A selected column for the column overloads of the row queries.
VarnelSpace::MNormalColumn selectedColumn(const std::string& sqlText, int dataType);

// Whether two names are the same to SQLite: ASCII letters without regard to case.
bool sameSqlName(const std::string& a, const std::string& b);

}  // namespace vnl::tool
