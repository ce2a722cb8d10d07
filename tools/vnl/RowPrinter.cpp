#include "RowPrinter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Text.h"

namespace vnl::tool {
namespace {

constexpr std::size_t kPageRows = 100;

bool holdsNumbers(const FileColumn& column) { return column.kind == 1 || column.kind == 3; }

// Line ends and tabs inside a value would break the table's lines.
std::string humanText(const std::string& value) {
    std::string cell;
    for (char c : shown(value)) {
        if (c == '\n') {
            cell += "\\n";
        } else if (c == '\t') {
            cell += "\\t";
        } else if (c == '\r') {
            cell += "\\r";
        } else {
            cell.push_back(c);
        }
    }
    return cell;
}

std::string humanCell(const FileColumn& column, const RowCell& cell) {
    if (column.kind != 6) return humanText(cell.text);
    if (cell.doubles < 0) return "-";
    return "[" + std::to_string(cell.doubles) + (cell.doubles == 1 ? " double]" : " doubles]");
}

// A cell of a column that holds numbers is a JSON number when SQLite's text
// of it reads whole as one, null when empty (NULL); other cells are text.
Json jsonCell(const FileColumn& column, const RowCell& cell) {
    if (column.kind == 6) return cell.doubles < 0 ? Json(nullptr) : Json{{"doubles", cell.doubles}};
    const std::string& value = cell.text;
    if (!holdsNumbers(column)) return shown(value);
    if (value.empty()) return nullptr;
    const char* begin = value.data();
    const char* end = begin + value.size();
    long long whole = 0;
    const auto integer = std::from_chars(begin, end, whole);
    if (integer.ec == std::errc() && integer.ptr == end) return whole;
    char* stop = nullptr;
    const double number = std::strtod(begin, &stop);
    if (stop == end && std::isfinite(number)) return number;
    return shown(value);
}

}  // namespace

RowPrinter::RowPrinter(Output& out, const std::string& file, const std::string& table,
                       std::vector<FileColumn> columns)
    : _out(out), _columns(std::move(columns)) {
    for (const FileColumn& c : _columns) _header.push_back(shown(c.name));
    if (!_out.json()) return;
    Json described = Json::array();
    for (const FileColumn& c : _columns) {
        described.push_back(
            Json{{"name", shown(c.name)}, {"declaredType", c.declaredType}, {"kindName", columnKindName(c.kind)}});
    }
    // The document is written up to its row list, which follows row by row.
    std::string head = _out.jsonText(Json{{"file", file}, {"table", table}, {"columns", described}});
    head.pop_back();
    _out.text(head + ",\"rows\":[");
}

void RowPrinter::add(const std::vector<RowCell>& cells) {
    ++_rows;
    if (_out.json()) {
        Json object = Json::object();
        for (std::size_t i = 0; i < _columns.size(); ++i) object[shown(_columns[i].name)] = jsonCell(_columns[i], cells[i]);
        _out.text((_rows == 1 ? "\n" : ",\n") + _out.jsonText(object));
        return;
    }
    std::vector<std::string> line;
    for (std::size_t i = 0; i < _columns.size(); ++i) line.push_back(humanCell(_columns[i], cells[i]));
    _page.push_back(std::move(line));
    if (_page.size() >= kPageRows) printPage();
}

void RowPrinter::finish() {
    if (_out.json()) {
        _out.line("\n]}");
    } else if (_rows > 0) {
        printPage();
    } else {
        _out.line("(no rows)");
    }
}

void RowPrinter::printPage() {
    if (_widths.empty()) {
        for (const std::string& name : _header) _widths.push_back(displayWidth(name));
        for (const auto& line : _page) {
            for (std::size_t i = 0; i < line.size(); ++i) _widths[i] = std::max(_widths[i], displayWidth(line[i]));
        }
        _out.line(alignedLine(_header, _widths));
    }
    for (const auto& line : _page) _out.line(alignedLine(line, _widths));
    _page.clear();
}

}  // namespace vnl::tool
