#pragma once

// Building the rows and conditions that the row writes take, field by field.

#include <initializer_list>
#include <string>

#include "VarnelSpace/Records.h"
#include "sql/ColumnKind.h"

namespace vnl::sql {

// One column of a row write: its name, kind and value (as the row write takes it).
struct Field {
    Field(const char* fieldName, ColumnKind fieldKind, std::string fieldValue)
        : name(fieldName), kind(fieldKind), value(std::move(fieldValue)) {}
    // An integer column with the number in decimal.
    Field(const char* fieldName, int number);
    // A text column.
    Field(const char* fieldName, std::string text) : Field(fieldName, ColumnKind::Text, std::move(text)) {}

    const char* name;
    ColumnKind kind;
    std::string value;
};

VarnelSpace::ITableData makeRow(const char* table, std::initializer_list<Field> fields);

// Adds fields after the ones row holds.
void appendFields(VarnelSpace::ITableData& row, std::initializer_list<Field> fields);

// A condition of a WHERE clause, texts used verbatim.
VarnelSpace::IQueryCondition condition(const char* column, const char* operation, std::string value,
                                       const char* connector = "");

}  // namespace vnl::sql
