#pragma once

// What the tool writes: aligned tables and lines for people, one JSON
// document per command with --json, and failures with their exit code.

#include <VarnelSpace/VarnelSpace.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vnl::tool {

using Json = nlohmann::ordered_json;

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // an operation failed, or a check or diff found something
constexpr int kExitUsage = 2;

// A command that cannot go on; main prints message to standard error.
struct Failure {
    int exitCode = kExitFailed;
    std::string message;  // UTF-8
};

// A failure of a library call: what was done, the library's code and message.
Failure libraryFailure(const std::string& what, const VarnelSpace::ResultMsg& result);
// Throws libraryFailure when result's code is not 0.
void require(const std::string& what, const VarnelSpace::ResultMsg& result);

class Output {
public:
    Output(std::FILE* stream, bool json) : _stream(stream), _json(json) {}
    bool json() const { return _json; }
    // One line of UTF-8 text, in the terminal's encoding.
    void line(const std::string& utf8);
    // Text without a line end, written at once.
    void text(const std::string& utf8);
    // Bytes passed on as they came (the library's own prints).
    void bytes(const std::string& raw);
    // A whole JSON document, or a piece of one streamed by hand.
    void document(const Json& value);
    std::string jsonText(const Json& value) const;
    void flush();

private:
    std::FILE* _stream;
    bool _json;
};

// Rows of cells under a header, each column as wide as its widest cell.
class Table {
public:
    explicit Table(std::vector<std::string> header) : _header(std::move(header)) {}
    void add(std::vector<std::string> row) { _rows.push_back(std::move(row)); }
    bool empty() const { return _rows.empty(); }
    // Writes the header and the rows, each line after indent.
    void print(Output& out, const std::string& indent = "") const;

private:
    std::vector<std::string> _header;
    std::vector<std::vector<std::string>> _rows;
};

// Writes cells padded to widths, two spaces apart (the last cell unpadded).
std::string alignedLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths);

std::string yesNo(int flag);
// Kind code of a catalogue column as a word.
std::string columnKindName(int dataType);

}  // namespace vnl::tool
