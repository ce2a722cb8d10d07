#pragma once

#include "SqliteHandles.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::sqlite {

// The rows of one query whose first step has been taken (so that a failure
// to read, such as a locked or damaged file, is reported by the query
// itself). Owns the statement; next() first moves onto that first row.
// Getters read the current row; with no current row or a column out of range
// they give 0 or an empty text.
class SqliteResultSet final : public ResultSetI {
public:
    SqliteResultSet(StatementHandle statement, bool hasFirstRow);

    // Steps to the next row. Once the rows have ended (or a step failed) it
    // keeps returning false rather than starting the query again.
    bool next() override;
    int getInt(int column) override;
    std::string getString(int column) override;
    double getDouble(int column) override;
    bool getText(int column, const char*& text, std::size_t& size) override;
    ResultMsg readError() override { return _readError; }

private:
    // The 0-based index of column when a row is current and it is in range, else -1.
    int columnIndex(int column) const;

    StatementHandle _statement;
    bool _firstStepPending = true;
    bool _hasFirstRow;
    bool _ended = false;
    ResultMsg _readError;
};

}  // namespace VarnelSpace::sqlite
