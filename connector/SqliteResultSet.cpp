#include "SqliteResultSet.h"

#include <utility>

namespace VarnelSpace::sqlite {

SqliteResultSet::SqliteResultSet(StatementHandle statement, bool hasFirstRow)
    : _statement(std::move(statement)), _hasFirstRow(hasFirstRow) {}

bool SqliteResultSet::next() {
    if (_ended) return false;
    if (_firstStepPending) {
        _firstStepPending = false;
        _ended = !_hasFirstRow;
        return _hasFirstRow;
    }
    // A step error ends the rows too; readError() tells it from the last row.
    const int rc = sqlite3_step(_statement.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) _readError = check(sqlite3_db_handle(_statement.get()), rc);
    _ended = true;
    return false;
}

int SqliteResultSet::columnIndex(int column) const {
    if (_firstStepPending) return -1;
    if (column < 1 || column > sqlite3_data_count(_statement.get())) return -1;
    return column - 1;
}

int SqliteResultSet::getInt(int column) {
    int index = columnIndex(column);
    return index < 0 ? 0 : sqlite3_column_int(_statement.get(), index);
}

std::string SqliteResultSet::getString(int column) {
    int index = columnIndex(column);
    if (index < 0) return std::string();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement.get(), index));
    if (text == nullptr) return std::string();
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(_statement.get(), index)));
}

bool SqliteResultSet::getText(int column, const char*& text, std::size_t& size) {
    text = nullptr;
    size = 0;
    int index = columnIndex(column);
    if (index < 0 || sqlite3_column_type(_statement.get(), index) == SQLITE_NULL) return false;
    text = reinterpret_cast<const char*>(sqlite3_column_text(_statement.get(), index));
    if (text == nullptr) text = "";  // an empty blob
    size = static_cast<size_t>(sqlite3_column_bytes(_statement.get(), index));
    return true;
}

double SqliteResultSet::getDouble(int column) {
    int index = columnIndex(column);
    return index < 0 ? 0.0 : sqlite3_column_double(_statement.get(), index);
}

}  // namespace VarnelSpace::sqlite
