#pragma once

// Row inserts into one table sent as the data of one COPY, when the copy
// stores exactly what each insert would: a plain table without rules,
// row security or statement triggers, columns of the types the library
// creates, and values the column's input reads as the insert's literal
// would be read (texts and NULL always; numbers where the column's type
// reads them alike).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BatchStatements.h"
#include "PgHandles.h"

namespace VarnelSpace::postgres {

class InsertCopy {
public:
    // Starts "COPY table(columns) FROM STDIN" for inserts shaped as first;
    // null when such inserts cannot be copied (nothing started), or on a
    // failure, then in failed.
    static std::unique_ptr<InsertCopy> start(PGconn* conn, const RowInsert& first, ResultMsg& failed);

    // The insert goes into this copy as it stands.
    bool fits(const RowInsert& insert) const;
    // Adds the row of an insert that fits; first names the batch's first
    // copied statement and its number, for naming a failing row later.
    void put(const RowInsert& insert);
    // Ends the copy: the first failure, the failing row named from the
    // copied statements that began at firstRow (statement number
    // firstOrdinal of the batch).
    ResultMsg end(const char* firstRow, std::size_t firstOrdinal);

    InsertCopy(PGconn* conn, std::string_view prefix, std::vector<Oid> types);

private:
    void flush();

    PGconn* _conn;
    std::string _prefix;
    std::vector<Oid> _types;
    std::string _data;
    ResultMsg _failure;
};

}  // namespace VarnelSpace::postgres
