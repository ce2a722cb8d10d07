#pragma once

// Child processes for the fault tests: the helper program fault_child,
// started with fork and exec and killed part-way, and work done in a plain
// forked child (for instance as another user) whose result comes back as text.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vnl::faults {

// Path of a helper program built beside the test programs (fault_child, load_child).
std::string helperProgramPath(const std::string& name);
// Path of the fault_child helper program.
std::string faultChildPath();

struct ChildExit {
    bool killed = false;  // ended by a signal
    int signal = 0;
    int code = -1;        // exit code when not killed
};

class HelperProcess {
public:
    // Starts fault_child with args in the directory cwd, its standard output
    // thrown away and its standard error kept in cwd/child.err. With
    // notifyPipe, the child's descriptor 3 is a pipe that waitForNotice() reads.
    HelperProcess(const std::vector<std::string>& args, const std::string& cwd,
                  const std::vector<std::pair<std::string, std::string>>& env = {},
                  bool notifyPipe = false);
    // Starts program with args in cwd, its standard error kept in errPath;
    // otherwise as above.
    HelperProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& errPath,
                  const std::vector<std::pair<std::string, std::string>>& env = {},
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
    pid_t _pid = -1;
    int _noticeFd = -1;
};

// Copies every regular file of from into to (made when missing).
void copyFiles(const std::string& from, const std::string& to);

}  // namespace vnl::faults
