#pragma once

// An instance file's real schema and row counts, read through the library's
// row queries on SQLite's own tables (the file may hold what its version lacks).

#include <VarnelSpace/VarnelSpace.h>

#include <string>
#include <vector>

namespace vnl::tool {

constexpr const char* kInfoTableName = "T_I_EntityModelInstanceInfo";

struct FileColumn {
    std::string name;          // as stored (UTF-8)
    std::string declaredType;  // as the file declares it
    int kind = 2;              // 1 integer, 2 text, 3 real, 6 blob, by SQLite's affinity rules
};

// The file's tables in the order they were made, SQLite's own and the
// information table left out. Throws Failure when the file cannot be read.
std::vector<std::string> dataTables(VarnelSpace::InstanceDataManager& file, const std::string& shownPath);
// Whether the file has a table of that name (SQLite's own left out).
bool hasTable(VarnelSpace::InstanceDataManager& file, const std::string& name, const std::string& shownPath);
std::vector<FileColumn> tableColumns(VarnelSpace::InstanceDataManager& file, const std::string& table);
// Rows of the table, as text.
std::string rowCount(VarnelSpace::InstanceDataManager& file, const std::string& table);

// A selected column for the column overloads of the row queries.
VarnelSpace::MNormalColumn selectedColumn(const std::string& sqlText, int dataType);

}  // namespace vnl::tool
