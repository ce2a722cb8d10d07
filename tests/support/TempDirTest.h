#pragma once

#include <string>

namespace vnl::test {

// The temporary working directory of the running test (absolute path).
const std::string& testDirectory();

// Captures everything written to standard output (the C stream and
// std::cout) between start() and stop().
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    void start();
    std::string stop();

private:
    int _savedFd = -1;
    std::string _path;
};

}  // namespace vnl::test
