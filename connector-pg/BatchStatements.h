#pragma once

// Reading a batch's text statement by statement as the server splits it, so
// that the inserts of row writes can be pipelined and the statements a
// batch may not hold refused before they run.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "VarnelSpace/Export.h"

namespace VarnelSpace::postgres {

// One statement of a batch: [begin, end) without the white space and
// comments before it and without its ";"; next points past the ";" (or at
// the terminating NUL). begin == end for a statement of white space and
// comments only.
struct BatchStatement {
    const char* begin = nullptr;
    const char* end = nullptr;
    const char* next = nullptr;
};

// The statement starting at from, which runs to the terminating NUL of the
// batch. Quotes, dollar quotes, comments and the bodies of CREATE FUNCTION
// ... BEGIN ATOMIC ... END are read as the server reads them; backslashQuotes
// when a backslash escapes a quote in a plain '...' text (the server's
// standard_conforming_strings off).
POSTGRESVNI_API BatchStatement nextStatement(const char* from, bool backslashQuotes);

// Past the white space and comments at from.
const char* skipSpaceAndComments(const char* from);

// True when the statement names standard_conforming_strings, which changes
// how the server reads the quotes of later statements.
bool mentionsQuoteSetting(const BatchStatement& statement);

// True when the statement opens, ends or marks a transaction: BEGIN, START,
// COMMIT, END, ROLLBACK, ABORT, SAVEPOINT, RELEASE, PREPARE TRANSACTION.
POSTGRESVNI_API bool isTransactionStatement(const BatchStatement& statement);

// One literal of an insert's VALUES list, as the server would type it.
struct InsertValue {
    enum class Kind : std::uint8_t {
        Null,     // NULL: takes the column's type
        Text,     // a quoted text: takes the column's type
        Int4,     // an integer literal the server reads as integer
        Int8,     // one it reads as bigint
        Numeric,  // a number it reads as numeric
    };
    Kind kind = Kind::Null;
    bool doubledQuotes = false;  // Text: holds '' pairs that stand for one quote
    std::string_view text;       // between the quotes, or the number with its sign
};

// An insert as row writes produce it: "insert into NAME[(NAME,...)]
// values(LITERAL,...)" with "RETURNING NAME" or nothing after it. Names may
// be plain or double-quoted; the prepared form is prefix, one placeholder per
// value, suffix.
struct RowInsert {
    std::string_view prefix;   // "insert" through the "(" after "values"
    std::string_view suffix;   // from the closing ")" to the statement's end
    std::string_view table;    // the table's name as written
    std::string_view columns;  // the names between the parentheses as written; empty without a list
    bool returning = false;    // a RETURNING clause follows the values
    std::vector<InsertValue> values;
};

// Reads statement into insert; false for any other statement, or any form
// not certain to mean what the same text means to the server (comments,
// expressions, E'' texts, casts, several rows).
POSTGRESVNI_API bool parseRowInsert(const BatchStatement& statement, RowInsert& insert);

}  // namespace VarnelSpace::postgres
