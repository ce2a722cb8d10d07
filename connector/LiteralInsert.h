#pragma once

// Recognising the insert statements that row writes produce, so that they can
// run through a cached prepared statement: "insert into NAME[(NAME,...)]
// values(LITERAL,...)" up to its ";". Each literal is read as SQLite reads
// it, so that binding the result stores what the text would have stored.

#include <sqlite3.h>

#include <cstddef>
#include <vector>

namespace VarnelSpace::sqlite {

// One literal of the VALUES list.
struct LiteralValue {
    enum class Kind {
        Null,     // NULL in any letter case
        Integer,  // an integer literal that fits in 64 bits, sign applied
        Real,     // a number SQLite reads as a real; text holds it, sign included
        Text,     // a quoted text; text holds what lies between the quotes
    };
    Kind kind = Kind::Null;
    sqlite3_int64 integer = 0;
    const char* text = nullptr;
    std::size_t length = 0;
    bool doubledQuotes = false;  // Text: holds '' pairs that stand for one quote
};

struct LiteralInsert {
    // From "insert" through the "(" after "values": the text the prepared
    // statement keeps, with a placeholder for each literal.
    const char* prefix = nullptr;
    std::size_t prefixLength = 0;
    std::vector<LiteralValue> values;
    // Just past the statement's ";", or at the terminating NUL.
    const char* end = nullptr;
};

// Reads the statement at from (leading white space allowed) into insert.
// False for anything else, or for any form not certain to mean exactly what
// the same text means to SQLite (comments, quoted names, expressions, hex):
// such statements run as plain text.
bool parseLiteralInsert(const char* from, LiteralInsert& insert);

// The "select distinct last_insert_rowid() as rowid from NAME;" that follows
// an insert whose id is wanted. On success [begin, end) is the statement's
// text without the ";" and next points past it.
bool parseRowIdQuery(const char* from, const char** begin, const char** end, const char** next);

}  // namespace VarnelSpace::sqlite
