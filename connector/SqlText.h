#pragma once

// Preparing SQL text and recognising the statements a batch may not hold.

#include <string>
#include <string_view>

#include "SqliteHandles.h"

namespace VarnelSpace::sqlite {

// A NUL byte inside a text would end it early for SQLite: texts that hold
// one are refused with this failure instead of being cut.
bool holdsNul(std::string_view text);
ResultMsg nulFailure();

// Prepares the first statement of the text at from, which runs to the
// terminating NUL of a text that holdsNul() accepted. SQLite reads it in place
// (no copy), so preparing a long text statement by statement stays linear.
// On success stmt holds the statement, or stays empty when the text holds
// only white space and comments; *tail (when given) points just past it.
ResultMsg prepare(sqlite3* db, const char* from, StatementHandle& stmt, const char** tail = nullptr);

// True when the statement starting at begin (after white space and comments)
// opens, ends or marks a transaction: BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT, RELEASE.
bool isTransactionStatement(const char* begin, const char* end);

// name as an SQL identifier: in double quotes with every double quote doubled.
std::string quoteIdentifier(const std::string& name);

}  // namespace VarnelSpace::sqlite
