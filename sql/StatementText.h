#pragma once

// Pieces of SQL text shared by the catalogue and the instance operations.
// Each appends to one growing buffer so a statement is rendered without
// temporary strings per value.

#include <list>
#include <string>
#include <string_view>

#include "VarnelSpace/Records.h"

namespace vnl::sql {

class Dialect;

// An optional sign, digits with at most one decimal point (at least one
// digit), and an optional exponent.
bool isPlainNumber(std::string_view text);

// The word NULL in any letter case.
bool isNullWord(std::string_view text);

// text between single quotes with every quote doubled; no conversion.
void appendTextLiteral(std::string& out, std::string_view text);

// name as an SQL identifier: in double quotes with every double quote doubled.
void appendIdentifier(std::string& out, std::string_view name);

// A value of an insert, rendered by its column kind: text (2) as a UTF-8
// literal; numbers (1, 3) as written when they are plain numbers or NULL,
// " null " when blank, otherwise as a literal; every other kind as written
// when it is a plain number or NULL, otherwise as a literal. A value can
// never add SQL of its own.
void appendRowValue(std::string& out, int columnType, std::string_view value);

// A value of an update: text (2) as in an insert; every other kind as written
// when it is, without surrounding white space, a plain number or NULL,
// otherwise as a literal; a numeric value (1, 3) that is only white space is
// " null ".
void appendUpdateValue(std::string& out, int columnType, std::string_view value);

// "  where " and every condition's columnName + operation + value + connector;
// nothing for an empty list.
void appendWhereClause(std::string& out, const std::list<VarnelSpace::IQueryCondition>& conditions);

// A cell of a row write that may be SQL NULL (value null); otherwise as
// appendRowValue renders it.
void appendCellValue(std::string& out, int columnType, const char* value);

// True for the comparisons a bound condition may use: = != <> < <= > >= and
// like in any letter case.
bool isComparison(std::string_view operation);

// A condition whose value is data, never SQL: the column is written as a
// name of the dialect and the value as a text literal, which a numeric column's
// affinity compares as a number. The operation must pass isComparison.
struct BoundCondition {
    std::string_view column;
    std::string_view operation;
    std::string_view value;
};

// "  where " and the conditions joined with " and "; nothing for none.
void appendBoundWhere(std::string& out, const Dialect& dialect, const BoundCondition* conditions, size_t count);

}  // namespace vnl::sql
