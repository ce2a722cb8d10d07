#include "vnl/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TestDirectory.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vnl::test {
namespace {

#ifdef _WIN32
std::string shellQuoted(const std::string& arg) {
    std::string q = "\"";
    for (char c : arg) {
        if (c == '"') q += '\\';
        q += c;
    }
    return q + "\"";
}
int exitCodeOf(int status) { return status; }
const char* kNullInput = "NUL";
#else
std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
const char* kNullInput = "/dev/null";
#endif

}  // namespace

nlohmann::ordered_json ToolRun::json() const {
    try {
        return nlohmann::ordered_json::parse(out);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << "not one JSON document (" << error.what() << "):\n" << out;
        return nullptr;
    }
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ToolRun runVnl(const std::vector<std::string>& args, const std::string& folder,
               const std::vector<std::string>& environment) {
    const std::string outPath = testDirectory() + "/.vnl_stdout";
    const std::string errPath = testDirectory() + "/.vnl_stderr";
    std::string command;
#ifndef _WIN32
    for (const std::string& variable : environment) {
        const std::size_t equals = variable.find('=');
        command += variable.substr(0, equals + 1) + shellQuoted(variable.substr(equals + 1)) + " ";
    }
#else
    (void)environment;
#endif
    if (!folder.empty()) command = "cd " + shellQuoted(folder) + " && " + command;
    command += shellQuoted(VNL_TOOL_PATH);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    command += std::string(" <") + kNullInput + " >" + shellQuoted(outPath) + " 2>" + shellQuoted(errPath);
#ifdef _WIN32
    // cmd /c drops the first and the last quote of a line that starts with one.
    command = "\"" + command + "\"";
#endif
    ToolRun run;
    run.exitCode = exitCodeOf(std::system(command.c_str()));
    run.out = fileBytes(outPath);
    run.err = fileBytes(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

ToolRun runVnlOnTerminal(const std::vector<std::string>& args) {
    ToolRun run;
#ifndef _WIN32
    if (std::system("command -v script >/dev/null 2>&1") != 0) return run;
    std::string inner = "LC_ALL=C.UTF-8 " + shellQuoted(VNL_TOOL_PATH);
    for (const std::string& arg : args) inner += " " + shellQuoted(arg);
    const std::string outPath = testDirectory() + "/.vnl_terminal";
    const std::string command = "script -qec " + shellQuoted(inner) + " /dev/null <" + kNullInput + " >" + shellQuoted(outPath);
    run.exitCode = exitCodeOf(std::system(command.c_str()));
    run.out = fileBytes(outPath);
    std::remove(outPath.c_str());
    // The terminal ends its lines with a carriage return too.
    std::string lines;
    for (char c : run.out) {
        if (c != '\r') lines += c;
    }
    run.out = lines;
#else
    (void)args;
#endif
    return run;
}

}  // namespace vnl::test
