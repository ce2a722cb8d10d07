#pragma once

#include <string>
#include <vector>

namespace vnl::test {

using Rows = std::vector<std::vector<std::string>>;

// Runs a query on a database file directly through sqlite3 and returns every
// row, each value as text ("NULL" for NULL). Fails the test on an error.
Rows queryFile(const std::string& path, const std::string& sql);

// Runs statements on a database file directly through sqlite3.
void execFile(const std::string& path, const std::string& sql);

// Names of the columns of a table, in table order, as PRAGMA table_info gives them.
std::vector<std::string> columnNames(const std::string& path, const std::string& table);

// Everything a file holds, for comparing two files: every table with its
// columns (name, declared type, key), then the rows of every table, SQLite's
// own included, each row led by its table's name.
Rows fileContents(const std::string& path);

}  // namespace vnl::test
