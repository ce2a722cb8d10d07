#include "Text.h"

#include <VarnelSpace/VarnelSpace.h>


namespace vnl::tool {
namespace {

// Decodes the UTF-8 sequence at text[at]; false when it is not valid.
bool decode(const std::string& text, std::size_t& at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    if (lead < 0x80) {
        codePoint = lead;
        ++at;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return false;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return false;
    }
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

bool isUtf8(const std::string& text) {
    std::size_t at = 0;
    char32_t ignored;
    while (at < text.size()) {
        if (!decode(text, at, ignored)) return false;
    }
    return true;
}

std::string shown(const std::string& text) {
    return isUtf8(text) ? text : VarnelSpace::StringHelper::GBKToUTF8(text);
}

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

}  // namespace vnl::tool
