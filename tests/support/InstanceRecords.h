#pragma once

// Records handed to the instance operations: rows of a table and columns
// described by inner name and kind.

#include <string>
#include <vector>

#include "VarnelSpace/Records.h"

namespace vnl::test {

// One cell of a row: column name, kind (1 and 3 numeric, 2 text, 6 blob), value.
struct Cell {
    std::string name;
    int type;
    std::string value;
};

// A row of table holding the cells in order.
VarnelSpace::ITableData makeRow(const std::string& table, const std::vector<Cell>& cells);

// A column described only by its inner name, kind and (optionally) name.
VarnelSpace::MNormalColumn columnOfKind(const std::string& innerName, int dataType, const std::string& name = "");

}  // namespace vnl::test
