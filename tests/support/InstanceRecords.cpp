#include "support/InstanceRecords.h"

namespace vnl::test {

VarnelSpace::ITableData makeRow(const std::string& table, const std::vector<Cell>& cells) {
    VarnelSpace::ITableData row;
    row.tableName = table;
    row.columnCount = static_cast<int>(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        row.columnNames[i] = cells[i].name;
        row.columnTypes[i] = cells[i].type;
        row.columnValues[i] = cells[i].value;
    }
    return row;
}

VarnelSpace::MNormalColumn columnOfKind(const std::string& innerName, int dataType, const std::string& name) {
    VarnelSpace::MNormalColumn column;
    column.innerName = innerName;
    column.Name = name;
    column.DataType = dataType;
    return column;
}

}  // namespace vnl::test
