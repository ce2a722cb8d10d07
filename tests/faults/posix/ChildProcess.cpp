#include "faults/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "support/ProcessStart.h"

namespace vnl::faults {

HelperProcess::HelperProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                             const std::string& errPath, const std::vector<std::pair<std::string, std::string>>& env,
                             bool notifyPipe) {
    int notice[2] = {-1, -1};
    if (notifyPipe && ::pipe(notice) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    // Everything the child needs is prepared before fork.
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    // A fork refused for a moment is tried again; the pipe is closed when
    // the start is given up.
    int error = 0;
    try {
        error = vnl::test::startRetrying("fork for " + program, [&] {
            _process = ::fork();
            if (_process == 0) {
                if (::chdir(cwd.c_str()) != 0) ::_exit(126);
                int devNull = ::open("/dev/null", O_WRONLY);
                int err = ::open(errPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
                ::dup2(devNull, STDOUT_FILENO);
                if (err >= 0) ::dup2(err, STDERR_FILENO);
                if (notifyPipe) {
                    ::dup2(notice[1], 3);
                } else {
                    ::close(3);
                }
                for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
                ::execv(program.c_str(), argv.data());
                ::_exit(127);
            }
            return _process < 0 ? errno : 0;
        });
    } catch (const vnl::test::StartRefused&) {
        if (notifyPipe) {
            ::close(notice[0]);
            ::close(notice[1]);
        }
        throw;
    }
    if (notifyPipe) {
        ::close(notice[1]);
        _notice = notice[0];
    }
    if (error != 0) {
        _process = -1;
        ADD_FAILURE() << "fork failed: " << error;
    }
}

HelperProcess::~HelperProcess() {
    if (_process > 0) {
        kill();
        wait();
    }
    if (_notice >= 0) ::close(static_cast<int>(_notice));
}

bool HelperProcess::waitForNotice(std::chrono::milliseconds timeout) {
    if (_notice < 0) return false;
    pollfd p{static_cast<int>(_notice), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char byte = 0;
    return ::read(static_cast<int>(_notice), &byte, 1) == 1;
}

void HelperProcess::kill() {
    if (_process > 0) ::kill(static_cast<pid_t>(_process), SIGKILL);
}

ChildExit HelperProcess::wait() {
    ChildExit exit;
    if (_process <= 0) return exit;
    int status = 0;
    while (::waitpid(static_cast<pid_t>(_process), &status, 0) < 0 && errno == EINTR) {}
    _process = -1;
    if (WIFSIGNALED(status)) {
        exit.killed = true;
        exit.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        exit.code = WEXITSTATUS(status);
    }
    return exit;
}

}  // namespace vnl::faults
