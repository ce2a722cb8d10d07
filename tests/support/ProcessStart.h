#pragma once

// Starting a child process, tried again while the system refuses it for a
// moment: under load wine refuses CreateProcess now and then (error 1359),
// and fork can fail with EAGAIN. A refusal that outlasts the attempts is
// thrown, so that the test stops there and the Windows test runner can tell
// it from a failed assertion. posix/ and win32/ hold the twins.

#include <functional>
#include <stdexcept>
#include <string>

namespace vnl::test {

// How often a start refused with a transient error is tried in all.
constexpr int kStartAttempts = 5;

// The beginning of StartRefused's message, which the Windows test runner
// (cmake/wine-rerun.sh) looks for.
constexpr const char* kStartRefused = "process start refused";

class StartRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// start() starts the process and returns 0, or returns the system's error
// (GetLastError, errno). Runs it again after a short pause, saying so on
// standard output, while it fails with a transient error. Returns 0 or the
// first error that is not transient; throws StartRefused when every attempt
// failed with a transient one. what names the start in the messages.
int startRetrying(const std::string& what, const std::function<int()>& start);

// The error a refused start gives under load (ERROR_INTERNAL_ERROR, EAGAIN).
int transientStartError();
// Whether a start that failed with error may succeed when tried again.
bool isTransientStartError(int error);

// Makes the next count starts fail with error before anything is started:
// how the retries are tested without loading the machine.
void failNextStarts(int count, int error);

}  // namespace vnl::test
