#include "Report.h"

#include <algorithm>

#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {

Failure libraryFailure(const std::string& what, const VarnelSpace::ResultMsg& result) {
    std::string message = what + ": code " + std::to_string(result.code);
    if (!result.message.empty()) message += ": " + shown(result.message);
    return Failure{kExitFailed, message};
}

void require(const std::string& what, const VarnelSpace::ResultMsg& result) {
    if (result.code != 0) throw libraryFailure(what, result);
}

void Output::line(const std::string& utf8) {
    text(utf8);
    std::fputc('\n', _stream);
}

void Output::text(const std::string& utf8) {
    const std::string bytes = utf8ToOutput(utf8);
    std::fwrite(bytes.data(), 1, bytes.size(), _stream);
}

void Output::bytes(const std::string& raw) { std::fwrite(raw.data(), 1, raw.size(), _stream); }

std::string Output::jsonText(const Json& value) const {
    // Names that are not valid UTF-8 are replaced rather than refused; a
    // terminal that is not UTF-8 gets every other character escaped.
    return value.dump(-1, ' ', !outputIsUtf8(), Json::error_handler_t::replace);
}

void Output::document(const Json& value) {
    const std::string bytes = value.dump(2, ' ', !outputIsUtf8(), Json::error_handler_t::replace);
    std::fwrite(bytes.data(), 1, bytes.size(), _stream);
    std::fputc('\n', _stream);
}

void Output::flush() { std::fflush(_stream); }

std::string alignedLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 == cells.size()) break;
        const std::size_t width = i < widths.size() ? widths[i] : 0;
        const std::size_t used = displayWidth(shownInOutput(cells[i]));
        line.append(width > used ? width - used : 0, ' ');
        line += "  ";
    }
    // An empty last cell leaves no padding behind.
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    return line;
}

void Table::print(Output& out, const std::string& indent) const {
    std::vector<std::size_t> widths(_header.size(), 0);
    auto measure = [&](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], displayWidth(shownInOutput(row[i])));
        }
    };
    measure(_header);
    for (const auto& row : _rows) measure(row);
    out.line(indent + alignedLine(_header, widths));
    for (const auto& row : _rows) out.line(indent + alignedLine(row, widths));
}

std::string yesNo(int flag) { return flag != 0 ? "yes" : "no"; }

std::string columnKindName(int dataType) {
    switch (dataType) {
        case 1: return "integer";
        case 2: return "text";
        case 3: return "real";
        case 4: return "blob(4)";
        case 5: return "blob(5)";
        case 6: return "blob";
        default: return "kind " + std::to_string(dataType);
    }
}

}  // namespace vnl::tool
