#pragma once

#include <string>

namespace VarnelSpace {
class LogManager;
}

namespace vnl::service {

// The process-wide log shared by every service and session of the process.

// Replaces the process log by a new one (mode 2, header written).
void installNewProcessLog();
// Destroys the process log; the next processLog() makes a fresh one.
void destroyProcessLog();
// The process log, made (mode 2, header written) when there is none.
VarnelSpace::LogManager* processLog();
// Writes an error entry to the process log (made when there is none) while
// holding it, so that another thread's service cannot destroy or replace
// it meanwhile. The library's own entries go through here.
void appendProcessError(const std::string& position, const std::string& message);

}  // namespace vnl::service
