#include "service/ProcessLog.h"

#include <memory>
#include <mutex>

#include "VarnelSpace/LogManager.h"

namespace vnl::service {
namespace {

// Guarded so that two threads, each with its own session, cannot both create
// the log or use it while another replaces it.
std::mutex g_logMutex;
std::unique_ptr<VarnelSpace::LogManager> g_processLog;

std::unique_ptr<VarnelSpace::LogManager> makeProcessLog() {
    auto log = std::make_unique<VarnelSpace::LogManager>(2);
    log->writeHeader();
    return log;
}

}  // namespace

void installNewProcessLog() {
    auto fresh = makeProcessLog();
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_processLog = std::move(fresh);
}

void destroyProcessLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_processLog.reset();
}

VarnelSpace::LogManager* processLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_processLog) g_processLog = makeProcessLog();
    return g_processLog.get();
}

void appendProcessError(const std::string& position, const std::string& message) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_processLog) g_processLog = makeProcessLog();
    g_processLog->appendError(position, message);
}

}  // namespace vnl::service
