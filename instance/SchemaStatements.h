#pragma once

// The statements that give an instance database its tables and columns, as
// texts: the table builder and the column adder run them, the upgrade plan
// reports them, and the schema checks compare a file with what they declare.

#include <list>
#include <string>

#include "VarnelSpace/Records.h"
#include "sql/Dialect.h"

namespace vnl::instance {

// The name a table or column is declared under: its inner name without
// surrounding spaces, or the plain name (spaces kept) when that leaves nothing.
std::string declaredName(std::string innerName, const std::string& name);

// "CREATE TABLE name( <key column>, ...);" with the columns in list order,
// kinds as given, and the dialect's notes of their declared types.
std::string createTableStatement(const vnl::sql::Dialect& dialect, const VarnelSpace::MTable& table,
                                 const std::list<VarnelSpace::MNormalColumn>& columns);

// "alter table table add column innerName type;" (kinds 4 and 5 as blobs).
std::string addColumnStatement(const vnl::sql::Dialect& dialect, const std::string& table,
                               const VarnelSpace::MNormalColumn& column);

// The declared type SQLite records for a column made by each statement, and
// the server keeps beside the column for the schema reads
// ("integer(3)", "BLOB"; empty for a column without a type).
std::string createdDeclaredType(const VarnelSpace::MNormalColumn& column);
std::string addedDeclaredType(const VarnelSpace::MNormalColumn& column);

}  // namespace vnl::instance
