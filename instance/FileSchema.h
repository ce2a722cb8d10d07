#pragma once

// An instance file's schema as SQLite itself records it: its tables and
// each table's columns with their declared types.

#include <string>
#include <vector>

#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace {
class VNLSession;
}

namespace vnl::instance {

struct FileColumn {
    int position = 0;
    std::string name;
    std::string declaredType;
    bool primaryKey = false;
};

struct FileTable {
    std::string name;
    std::vector<FileColumn> columns;
};

// Every column of table as PRAGMA table_info lists it, ID included.
VarnelSpace::ResultMsg readTableColumns(VarnelSpace::VNLSession* session, const std::string& table,
                                        std::vector<FileColumn>& columns);

// Every table of the file (SQLite's own included) with its columns, in the
// order SQLite lists them.
VarnelSpace::ResultMsg readFileSchema(VarnelSpace::VNLSession* session, std::vector<FileTable>& tables);

// Names and declared types as SQLite compares them: ASCII letters without
// regard to case. (SQLite also records the standard type names, "blob"
// among them, in capitals.)
bool sameSqlName(const std::string& a, const std::string& b);

// The table or column named name, or null.
const FileTable* findTable(const std::vector<FileTable>& tables, const std::string& name);
const FileColumn* findColumn(const FileTable& table, const std::string& name);

// SQLite's own tables (sqlite_sequence, sqlite_stat1, ...).
bool isSqliteTable(const std::string& name);

// The integer key column every instance table begins with.
bool isIdColumn(const std::string& name);

}  // namespace vnl::instance
