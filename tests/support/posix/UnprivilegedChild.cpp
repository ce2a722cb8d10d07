#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestDirectory.h"

namespace vnl::test {
namespace {

// The uid and gid that stand for an unprivileged host (nobody).
constexpr int kUnprivileged = 65534;

}  // namespace

std::string runInChild(const std::function<std::string()>& work, int asUser) {
    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        if (asUser >= 0 && (::setgid(asUser) != 0 || ::setuid(asUser) != 0)) ::_exit(125);
        const std::string text = work();
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(124);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return text;
}

std::string runUnprivileged(const std::function<std::string()>& work) {
    ::chmod(testDirectory().c_str(), 0777);
    return runInChild(work, ::geteuid() == 0 ? kUnprivileged : -1);
}

}  // namespace vnl::test
