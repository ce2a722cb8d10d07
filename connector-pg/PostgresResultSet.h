#pragma once

#include <string>

#include "PgHandles.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace::postgres {

// The rows of one query, all received at once, read as SQLite's are: a text
// read as a number gives its leading number, NULL reads as 0 or an empty
// text, a bytea column as its bytes.
class PostgresResultSet final : public ResultSetI {
public:
    explicit PostgresResultSet(ResultHandle rows);

    bool next() override;
    int getInt(int column) override;
    std::string getString(int column) override;
    double getDouble(int column) override;
    // A bytea cell gives its bytes, held until the next call.
    bool getText(int column, const char*& text, std::size_t& size) override;

private:
    // The cell's text, or null outside the rows or for NULL.
    const char* cell(int column) const;

    ResultHandle _rows;
    int _row = -1;
    std::string _bytes;
};

}  // namespace VarnelSpace::postgres
