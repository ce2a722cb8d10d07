#include "PostgresResultSet.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace VarnelSpace::postgres {

namespace {

constexpr Oid kByteaType = 17;

}  // namespace

PostgresResultSet::PostgresResultSet(ResultHandle rows) : _rows(std::move(rows)) {}

bool PostgresResultSet::next() {
    if (_row >= PQntuples(_rows.get())) return false;
    ++_row;
    return _row < PQntuples(_rows.get());
}

const char* PostgresResultSet::cell(int column) const {
    if (_row < 0 || _row >= PQntuples(_rows.get())) return nullptr;
    if (column < 1 || column > PQnfields(_rows.get())) return nullptr;
    if (PQgetisnull(_rows.get(), _row, column - 1) != 0) return nullptr;
    return PQgetvalue(_rows.get(), _row, column - 1);
}

int PostgresResultSet::getInt(int column) {
    const double value = getDouble(column);
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

std::string PostgresResultSet::getString(int column) {
    const char* text = cell(column);
    if (text == nullptr) return std::string();
    if (PQftype(_rows.get(), column - 1) != kByteaType) {
        return std::string(text, static_cast<size_t>(PQgetlength(_rows.get(), _row, column - 1)));
    }
    size_t size = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
    if (bytes == nullptr) return std::string();
    std::string value(reinterpret_cast<const char*>(bytes), size);
    PQfreemem(bytes);
    return value;
}

bool PostgresResultSet::getText(int column, const char*& text, std::size_t& size) {
    const char* cellText = cell(column);
    if (cellText == nullptr) {
        text = nullptr;
        size = 0;
        return false;
    }
    if (PQftype(_rows.get(), column - 1) == kByteaType) {
        _bytes = getString(column);
        text = _bytes.data();
        size = _bytes.size();
        return true;
    }
    text = cellText;
    size = static_cast<std::size_t>(PQgetlength(_rows.get(), _row, column - 1));
    return true;
}

double PostgresResultSet::getDouble(int column) {
    const char* text = cell(column);
    if (text == nullptr) return 0.0;
    // The leading number of the text, 0 when it begins with none.
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end == text || std::isnan(value) ? 0.0 : value;
}

}  // namespace VarnelSpace::postgres
