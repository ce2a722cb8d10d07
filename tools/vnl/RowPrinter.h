#pragma once

// Writes the rows of one table as they are read: for people aligned to the
// widths of the first page of rows, with --json one document streamed row by
// row. Memory stays at one page whatever the number of rows.

#include <string>
#include <vector>

#include "FileSchema.h"
#include "Report.h"

namespace vnl::tool {

// One cell: a scalar's text as SQLite gives it (empty for NULL), or a blob's
// count of doubles (below 0 when it could not be read).
struct RowCell {
    std::string text;
    int doubles = 0;
};

class RowPrinter {
public:
    RowPrinter(Output& out, const std::string& file, const std::string& table, std::vector<FileColumn> columns);
    // cells holds one entry per column, in order.
    void add(const std::vector<RowCell>& cells);
    // Ends the output; called once after the last row.
    void finish();

private:
    void printPage();

    Output& _out;
    std::vector<FileColumn> _columns;
    std::vector<std::string> _header;
    std::vector<std::vector<std::string>> _page;
    std::vector<std::size_t> _widths;
    long long _rows = 0;
};

}  // namespace vnl::tool
