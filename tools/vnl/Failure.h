#pragma once

// How a command ends: the exit codes, and the failure main reports.

#include <VarnelSpace/VarnelSpace.h>

#include <string>

namespace vnl::tool {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // an operation failed, or a check or diff found something
constexpr int kExitUsage = 2;

// A command that cannot go on.
struct Failure {
    int exitCode = kExitFailed;
    std::string message;  // UTF-8
    // The library's code when a library call failed, otherwise 0.
    int libraryCode = 0;
};

// A failure of a library call: what was being done, the library's code and its message as it stands.
Failure libraryFailure(const std::string& what, const VarnelSpace::ResultMsg& result);
// Throws libraryFailure when result's code is not 0.
void require(const std::string& what, const VarnelSpace::ResultMsg& result);

}  // namespace vnl::tool
