#pragma once

// The twins' own Easylogging++ (a copy of its own, apart from the library's),
// configured as the library's built-in logger settings: the same format, a
// daily file under log/, every line flushed. The twins write the library's
// debug lines through it.

#include <string>

namespace vnl::bench {

// One DEBUG entry of the logger "default", configured on first use.
void rawDebugLine(const std::string& text);

}  // namespace vnl::bench
