#pragma once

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

}  // namespace vnl::service
