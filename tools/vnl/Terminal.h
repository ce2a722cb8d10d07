#pragma once

// The tool's seam to the operating system: the terminal's encoding, whether
// an output is a terminal, paths, and standard output kept apart from the
// library's prints. The only file of the tool that knows the platform.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vnl::tool {

// Reads the locale's code set and whether standard output is a terminal,
// once, before any conversion or diversion.
void initialiseTerminal();

// The command line's arguments after the program name, as the tool reads
// them: the bytes given on POSIX; on Windows the wide command line as UTF-8,
// so that no argument depends on what the ANSI code page holds.
std::vector<std::string> commandArguments(int argc, char** argv);

// Text between the terminal's encoding and UTF-8; what cannot be converted
// becomes '?'. Arguments go through argumentToUtf8 (nothing to do on
// Windows, where they are UTF-8 already), output through utf8ToOutput.
std::string argumentToUtf8(const std::string& text);
std::string utf8ToOutput(const std::string& utf8);
// Whether the output encoding is UTF-8 (JSON is written unescaped then).
bool outputIsUtf8();
// utf8 as the output shows it, back in UTF-8: what the output encoding
// cannot hold is '?' here too (columns are measured on this).
std::string shownInOutput(const std::string& utf8);

// A path in the tool's argument text and back: the system's bytes on POSIX,
// UTF-8 on Windows.
std::filesystem::path fsPath(const std::string& text);
std::string pathText(const std::filesystem::path& path);

// A path argument as the library opens it: the system's own bytes on POSIX,
// GBK on Windows, where the library maps GBK paths to the system's names.
std::string libraryPath(const std::string& argument);
// A path argument mapped by the library's own path mapping (platform/PathMap.h,
// compiled into the tool), in the tool's argument text; none when the path
// has no form on this system (a share or a device, on Linux).
std::optional<std::string> mappedPath(const std::string& argument);

// Whether standard output was a terminal when the tool started.
bool stdoutIsTerminal();

// The tool's own standard output: stream() writes to the real standard
// output, on a descriptor of its own. With hideLibrary, what the library
// writes to standard output goes to the null device while this lives.
class ToolOutput {
public:
    explicit ToolOutput(bool hideLibrary);
    ~ToolOutput();
    ToolOutput(const ToolOutput&) = delete;
    ToolOutput& operator=(const ToolOutput&) = delete;
    std::FILE* stream() const { return _stream; }

private:
    int _savedFd = -1;
    std::FILE* _stream = nullptr;
};

}  // namespace vnl::tool
