#pragma once

// Child processes for the fault tests: the helper program fault_child,
// started (fork and exec; CreateProcess) and killed part-way (SIGKILL;
// TerminateProcess). posix/ and win32/ hold the twins.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vnl::faults {

// Path of a helper program built beside the test programs (fault_child, load_child).
std::string helperProgramPath(const std::string& name);
// Path of the fault_child helper program.
std::string faultChildPath();

// The exit code of a process killed on Windows, as a shell reports SIGKILL.
constexpr int kKilledExitCode = 137;

struct ChildExit {
    bool killed = false;  // ended by a signal (on Windows: with kKilledExitCode)
    int signal = 0;       // 9 for a process killed on Windows
    int code = -1;        // exit code when not killed
};

class HelperProcess {
public:
    // Starts fault_child with args in the directory cwd, its standard output
    // thrown away and its standard error kept in cwd/child.err. With
    // notifyPipe, the child's descriptor 3 is a pipe that waitForNotice() reads.
    HelperProcess(const std::vector<std::string>& args, const std::string& cwd,
                  const std::vector<std::pair<std::string, std::string>>& env = {}, bool notifyPipe = false);
    // Starts program with args in cwd, its standard error kept in errPath;
    // otherwise as above.
    HelperProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                  const std::string& errPath, const std::vector<std::pair<std::string, std::string>>& env = {},
                  bool notifyPipe = false);
    // Kills and reaps a child still running.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits for the child's notice byte; false when it ended or the time passed first.
    bool waitForNotice(std::chrono::milliseconds timeout);
    void kill();
    ChildExit wait();

private:
    // The process id and the notice pipe's reading descriptor; on Windows
    // the process handle and the pipe's reading handle.
    std::intptr_t _process = -1;
    std::intptr_t _notice = -1;
};

// Copies every regular file of from into to (made when missing).
void copyFiles(const std::string& from, const std::string& to);

}  // namespace vnl::faults
