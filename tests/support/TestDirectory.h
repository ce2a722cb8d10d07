#pragma once

// Every test runs in a fresh temporary working directory of its own, made
// before the test starts and removed after it (kept when VNL_KEEP_TEST_DIRS
// is set); the test main installs this for every test program.

#include <string>

namespace vnl::test {

// The temporary working directory of the running test (absolute path).
const std::string& testDirectory();

}  // namespace vnl::test
