#pragma once

// Table and column names of row writes, queries and blobs, checked against
// the instance's metadata cache: only a name the table has reaches SQL.

#include <string>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/vnl.h"
#include "sql/StatementText.h"

namespace vnl::capi {

struct CachedColumn {
    std::string name;  // as declared in the file
    int kind = 0;      // 1 integer, 2 text, 3 real, 6 blob (4 and 5 read as 6)
};

struct CachedTable {
    int id = 0;
    std::string name;                   // as declared in the file
    std::vector<CachedColumn> columns;  // in cache order, without the row id
};

// The tables of the manager's metadata cache with their columns, as the
// file declares them; made again whenever the cache is loaded.
std::vector<CachedTable> cachedTables(const VarnelSpace::InstanceDataManager& manager);

// The table declared under name (exactly), or null.
const CachedTable* findTable(const std::vector<CachedTable>& tables, const char* name);

// The table's column declared under name (exactly); "ID" in any letter case
// is the row id column, an integer.
const CachedColumn* findColumn(const CachedTable& table, const char* name);

// The refusals naming a missing table or column.
std::string missingTable(const char* name);
std::string missingColumn(const CachedTable& table, const char* name);

bool isBlobKind(int kind);

// The conditions as bound conditions on the table's columns: 0, or the
// refusal with its message set (VNL_E_ARGUMENT for an operation outside the
// list or a NULL value, 1 for a column the table lacks). Views point into
// table and conditions.
int bindConditions(const CachedTable& table, const vnl_condition* conditions, int count,
                   std::vector<vnl::sql::BoundCondition>& bound);

// A name a schema change may give: letters, digits, '_' and any character
// outside ASCII, not starting with a digit.
bool isPlainName(const char* name);

}  // namespace vnl::capi
