#pragma once

// Standard output of the code under test, captured or kept out of the log.

#include <string>
#include <type_traits>

namespace vnl::test {

// text with every "\r\n" read as "\n": Windows ends the lines of text-mode
// files and of standard output with "\r\n".
std::string withUnixLineEnds(std::string text);

// Captures everything written to standard output (the C stream and
// std::cout) between start() and stop(), with Unix line ends.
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

// Runs operation with standard output captured, so what it prints stays out
// of the test log; printed, when given, receives that output. Returns what
// operation returns.
template <typename Operation>
auto quietly(Operation&& operation, std::string* printed = nullptr) {
    StdoutCapture capture;
    capture.start();
    if constexpr (std::is_void_v<decltype(operation())>) {
        operation();
        std::string out = capture.stop();
        if (printed != nullptr) *printed = out;
    } else {
        auto result = operation();
        std::string out = capture.stop();
        if (printed != nullptr) *printed = out;
        return result;
    }
}

// What operation prints on standard output.
template <typename Operation>
std::string printedBy(Operation&& operation) {
    std::string printed;
    quietly(operation, &printed);
    return printed;
}

}  // namespace vnl::test
