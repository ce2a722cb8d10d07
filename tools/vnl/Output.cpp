#include "Output.h"

#include <algorithm>

#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {

void Output::line(const std::string& utf8) {
    text(utf8);
    std::fputc('\n', _stream);
}

void Output::text(const std::string& utf8) {
    const std::string bytes = utf8ToOutput(utf8);
    std::fwrite(bytes.data(), 1, bytes.size(), _stream);
}

std::string Output::jsonText(const Json& value) const {
    // Text that is not valid UTF-8 is replaced rather than refused.
    return value.dump(-1, ' ', !outputIsUtf8(), Json::error_handler_t::replace);
}

void Output::flush() { std::fflush(_stream); }

std::size_t outputWidth(const std::string& utf8) { return displayWidth(shownInOutput(utf8)); }

std::string alignedLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 == cells.size()) break;
        const std::size_t width = i < widths.size() ? widths[i] : 0;
        const std::size_t used = outputWidth(cells[i]);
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
            widths[i] = std::max(widths[i], outputWidth(row[i]));
        }
    };
    measure(_header);
    for (const auto& row : _rows) measure(row);
    out.line(indent + alignedLine(_header, widths));
    for (const auto& row : _rows) out.line(indent + alignedLine(row, widths));
}

}  // namespace vnl::tool
