#pragma once

// Runs the built vnl as a user would: a child process in a given folder,
// standard input from the null device, its output, errors and exit code kept.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vnl::test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The standard output parsed as one JSON document; fails the test when it is not one.
    nlohmann::ordered_json json() const;
};

// Output is read as UTF-8 with "\n" line ends: on Windows it is read in the
// ANSI code page, where text the code page cannot hold is '?'.
// utf8 as such output holds it (itself on POSIX), and whether it holds all of it.
std::string inOutputCodePage(const std::string& utf8);
bool outputHolds(const std::string& utf8);

// The child runs in folder (the test's folder when empty) under the C.UTF-8
// locale, or with the variables of environment ("NAME=value") on POSIX.
ToolRun runVnl(const std::vector<std::string>& args, const std::string& folder = "",
               const std::vector<std::string>& environment = {"LC_ALL=C.UTF-8"});

// The same with standard output on a terminal (a pseudo-terminal made by
// script(1)); standard error joins the output there. exitCode is -1 when no
// terminal can be made.
ToolRun runVnlOnTerminal(const std::vector<std::string>& args);

// The whole content of a file ("" when it cannot be read).
std::string fileBytes(const std::string& path);

}  // namespace vnl::test
