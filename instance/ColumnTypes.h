#pragma once

#include <string>

namespace vnl::instance {

// Appends the column text that the kind code gives in a CREATE TABLE
// (" integer(3)", " varchar(256)", " real(256,3)", "  BLOB "); kinds without
// a type (4, 5 and unknown codes) append nothing.
void appendCreateColumnType(std::string& out, int dataType, int maxLength, int numPresision);

// The same for "alter table ... add column": kinds 4 and 5 are blobs there,
// written " blob ".
void appendAddColumnType(std::string& out, int dataType, int maxLength, int numPresision);

}  // namespace vnl::instance
