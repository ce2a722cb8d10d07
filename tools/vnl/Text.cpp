#include "Text.h"

#include <VarnelSpace/VarnelSpace.h>

#include "platform/CodePage.h"

namespace vnl::tool {
namespace {

// Decodes the UTF-8 sequence at text[at] by the library's own rule of what
// is well-formed; false when it is not.
bool decode(const std::string& text, std::size_t& at, char32_t& codePoint) {
    const std::size_t length = vnl::platform::utf8SequenceLength(text, at);
    if (length == 0) return false;
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    codePoint = static_cast<unsigned char>(text[at]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += length;
    return true;
}

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

bool isUtf8(const std::string& text) { return vnl::platform::isUtf8(text); }

std::string shown(const std::string& text) { return isUtf8(text) ? text : VarnelSpace::StringHelper::GBKToUTF8(text); }

std::string toGbk(const std::string& utf8) { return VarnelSpace::StringHelper::UTF8ToGBK(utf8); }

std::size_t displayWidth(const std::string& utf8) {
    std::size_t width = 0;
    std::size_t at = 0;
    char32_t c;
    while (at < utf8.size()) {
        if (!decode(utf8, at, c)) {
            ++at;
            ++width;
            continue;
        }
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

std::string textLiteral(const std::string& text) {
    std::string literal = "'";
    for (char c : text) {
        if (c == '\'') literal.push_back('\'');
        literal.push_back(c);
    }
    literal.push_back('\'');
    return literal;
}

std::string quotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string quotedName(const std::string& name, bool onServer) {
    if (!onServer) return quotedName(name);
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return quotedName(folded);
}

}  // namespace vnl::tool
