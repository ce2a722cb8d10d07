#pragma once

#include <cstddef>
#include <string>

namespace vnl::platform {

// Conversions between GBK (code page 936) and UTF-8. Bytes that cannot be
// decoded are never dropped silently: each becomes a visible replacement.
std::string gbkToUtf8(const std::string& text);
std::string utf8ToGbk(const std::string& text);

// True when text holds no byte above 0x7F: the same in GBK, UTF-8 and ASCII.
bool isAscii(const std::string& text);

// True when text is well-formed UTF-8 (plain ASCII included).
bool isUtf8(const std::string& text);

// Length of the well-formed UTF-8 sequence at text[pos], or 0 when the bytes
// there do not form one (overlong forms, surrogates and values above
// U+10FFFF included).
std::size_t utf8SequenceLength(const std::string& text, std::size_t pos);

}  // namespace vnl::platform
