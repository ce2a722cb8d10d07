#include "support/ProcessStart.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace vnl::test {

namespace {

std::mutex g_injectedMutex;
int g_injectedCount = 0;
int g_injectedError = 0;

// The error of the next start when failNextStarts asked for one, else 0.
int injectedFailure() {
    std::lock_guard<std::mutex> lock(g_injectedMutex);
    if (g_injectedCount == 0) return 0;
    --g_injectedCount;
    return g_injectedError;
}

}  // namespace

void failNextStarts(int count, int error) {
    std::lock_guard<std::mutex> lock(g_injectedMutex);
    g_injectedCount = count;
    g_injectedError = error;
}

int startRetrying(const std::string& what, const std::function<int()>& start) {
    int error = 0;
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        error = injectedFailure();
        if (error == 0) error = start();
        if (error == 0 || !isTransientStartError(error)) return error;
        if (attempt == kStartAttempts) break;
        std::printf("[ RETRY    ] %s failed with the transient error %d (attempt %d of %d); trying again\n",
                    what.c_str(), error, attempt, kStartAttempts);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt));
    }
    throw StartRefused(std::string(kStartRefused) + ": " + what + " failed with the transient error " +
                       std::to_string(error) + " " + std::to_string(kStartAttempts) + " times");
}

}  // namespace vnl::test
