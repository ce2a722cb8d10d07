#include "sql/Rows.h"

#include "VarnelSpace/StringHelper.h"

namespace vnl::sql {

using VarnelSpace::IQueryCondition;
using VarnelSpace::ITableData;

Field::Field(const char* fieldName, int number)
    : Field(fieldName, ColumnKind::Integer, VarnelSpace::StringHelper::int2String(number)) {}

ITableData makeRow(const char* table, std::initializer_list<Field> fields) {
    ITableData row;
    row.tableName = table;
    row.columnCount = 0;
    appendFields(row, fields);
    return row;
}

void appendFields(ITableData& row, std::initializer_list<Field> fields) {
    for (const Field& field : fields) {
        const int i = row.columnCount++;
        row.columnNames[i] = field.name;
        row.columnTypes[i] = codeOf(field.kind);
        row.columnValues[i] = field.value;
    }
}

IQueryCondition condition(const char* column, const char* operation, std::string value, const char* connector) {
    IQueryCondition c;
    c.columnName = column;
    c.operation = operation;
    c.value = std::move(value);
    c.connector = connector;
    return c;
}

}  // namespace vnl::sql
