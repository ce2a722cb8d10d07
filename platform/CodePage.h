#pragma once

#include <string>

namespace vnl::platform {

// Conversions between GBK (code page 936) and UTF-8. Bytes that cannot be
// decoded are never dropped silently: each becomes a visible replacement.
std::string gbkToUtf8(const std::string& text);
std::string utf8ToGbk(const std::string& text);

// True when text is well-formed UTF-8 (plain ASCII included).
bool isUtf8(const std::string& text);

}  // namespace vnl::platform
