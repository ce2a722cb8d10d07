#pragma once

// Where the tool writes: lines of text in the terminal's encoding, JSON
// documents in one style, and aligned tables for people.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vnl::tool {

using Json = nlohmann::ordered_json;

class Output {
public:
    explicit Output(std::FILE* stream) : _stream(stream) {}
    // One line of UTF-8 text, in the terminal's encoding.
    void line(const std::string& utf8);
    // Text without a line end.
    void text(const std::string& utf8);
    // A value in the tool's one JSON style: on one line, every character
    // outside ASCII escaped when the output is not UTF-8.
    std::string jsonText(const Json& value) const;
    // A whole JSON document on a line of its own.
    void document(const Json& value) { line(jsonText(value)); }
    void flush();

private:
    std::FILE* _stream;
};

// Rows of cells under a header, each column as wide as its widest cell.
class Table {
public:
    explicit Table(std::vector<std::string> header) : _header(std::move(header)) {}
    void add(std::vector<std::string> row) { _rows.push_back(std::move(row)); }
    // Writes the header and the rows, each line after indent.
    void print(Output& out, const std::string& indent = "") const;

private:
    std::vector<std::string> _header;
    std::vector<std::vector<std::string>> _rows;
};

// cells padded to widths, two spaces apart (the last cell unpadded).
std::string alignedLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths);
// Columns a cell takes in the output, '?' for what the output cannot hold counted as the output shows it.
std::size_t outputWidth(const std::string& utf8);

}  // namespace vnl::tool
