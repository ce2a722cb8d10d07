#include "vnl/ToolRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ProcessStart.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"

#ifdef _WIN32
#include <windows.h>

#include "support/win32/CommandLine.h"
#else
#include <sys/wait.h>
#endif

namespace vnl::test {
namespace {

#ifdef _WIN32
int exitCodeOf(int status) { return status; }

std::wstring wide(const std::string& text, UINT codePage) {
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring utf16(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), utf16.data(), length);
    return utf16;
}

std::string narrow(const std::wstring& utf16, UINT codePage) {
    const int length = static_cast<int>(utf16.size());
    const int bytes = WideCharToMultiByte(codePage, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, utf16.data(), length, text.data(), bytes, nullptr, nullptr);
    return text;
}

// A file handle the child inherits: the null device for input, a new file for output.
HANDLE inheritedFile(const std::string& gbkPath, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(wide(gbkPath, 936).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the tool with a wide command line, so that arguments outside the
// ANSI code page reach it (arguments are UTF-8, paths GBK); its exit code,
// or -1 when it cannot be started.
int runTool(const std::vector<std::string>& args, const std::string& folder, const std::string& outPath,
            const std::string& errPath) {
    std::wstring command = quotedArgument(wide(VNL_TOOL_PATH, 936));
    for (const std::string& arg : args) command += L" " + quotedArgument(wide(arg, CP_UTF8));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritedFile("NUL", false);
    startup.hStdOutput = inheritedFile(outPath, true);
    startup.hStdError = inheritedFile(errPath, true);
    PROCESS_INFORMATION child{};
    const std::wstring directory = wide(folder, 936);
    int error = 0;
    try {
        error = startRetrying(std::string("CreateProcess ") + VNL_TOOL_PATH, [&] {
            const bool started =
                CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               folder.empty() ? nullptr : directory.c_str(), &startup, &child) != 0;
            return started ? 0 : static_cast<int>(GetLastError());
        });
    } catch (const StartRefused&) {
        for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(handle);
        throw;
    }
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(handle);
    if (error != 0) {
        ADD_FAILURE() << "cannot start " << VNL_TOOL_PATH << ": error " << error;
        return -1;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return static_cast<int>(code);
}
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

#ifdef _WIN32
std::string inOutputCodePage(const std::string& utf8) {
    return narrow(wide(narrow(wide(utf8, CP_UTF8), CP_ACP), CP_ACP), CP_UTF8);
}
#else
std::string inOutputCodePage(const std::string& utf8) { return utf8; }
#endif

bool outputHolds(const std::string& utf8) { return inOutputCodePage(utf8) == utf8; }

ToolRun runVnl(const std::vector<std::string>& args, const std::string& folder,
               const std::vector<std::string>& environment) {
    const std::string outPath = testDirectory() + "/.vnl_stdout";
    const std::string errPath = testDirectory() + "/.vnl_stderr";
#ifndef _WIN32
    std::string command;
    for (const std::string& variable : environment) {
        const std::size_t equals = variable.find('=');
        command += variable.substr(0, equals + 1) + shellQuoted(variable.substr(equals + 1)) + " ";
    }
    if (!folder.empty()) command = "cd " + shellQuoted(folder) + " && " + command;
    command += shellQuoted(VNL_TOOL_PATH);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    command += std::string(" <") + kNullInput + " >" + shellQuoted(outPath) + " 2>" + shellQuoted(errPath);
    // std::system gives -1 when it cannot start the shell.
    int status = -1;
    const int error = startRetrying("the shell for " + std::string(VNL_TOOL_PATH), [&] {
        status = std::system(command.c_str());
        return status == -1 ? errno : 0;
    });
    if (error != 0) ADD_FAILURE() << "cannot start " << VNL_TOOL_PATH << ": error " << error;
#else
    (void)environment;
    const int status = runTool(args, folder, outPath, errPath);
#endif
    ToolRun run;
    run.exitCode = exitCodeOf(status);
    run.out = fileBytes(outPath);
    run.err = fileBytes(errPath);
#ifdef _WIN32
    // Redirected output is ANSI code page text.
    run.out = withUnixLineEnds(narrow(wide(run.out, CP_ACP), CP_UTF8));
    run.err = withUnixLineEnds(narrow(wide(run.err, CP_ACP), CP_UTF8));
#endif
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
    const std::string command =
        "script -qec " + shellQuoted(inner) + " /dev/null <" + kNullInput + " >" + shellQuoted(outPath);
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
