#pragma once

#include <string>

namespace vnl::platform {

// The narrow text a host hands in: GBK for the C++ interface, or UTF-8 while
// a Utf8HostText scope is active on the calling thread (the interface for
// hosts speaking UTF-8 opens one around each call). Stored text is UTF-8
// either way; only the conversions at the library's edge depend on it.
class Utf8HostText {
public:
    Utf8HostText();
    ~Utf8HostText();
    Utf8HostText(const Utf8HostText&) = delete;
    Utf8HostText& operator=(const Utf8HostText&) = delete;

private:
    bool _previous;
};

// True inside a Utf8HostText scope on this thread.
bool hostTextIsUtf8();

// Host text as stored (UTF-8), and stored text as the host reads it.
std::string hostToUtf8(const std::string& text);
std::string utf8ToHost(const std::string& text);

}  // namespace vnl::platform
