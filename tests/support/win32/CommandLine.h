#pragma once

// Command lines for CreateProcessW, built by the tests that start programs.

#include <string>

namespace vnl::test {

// arg in double quotes, escaped so that the C runtime and
// CommandLineToArgvW read it back as the one argument it was.
std::wstring quotedArgument(const std::wstring& arg);

}  // namespace vnl::test
