#include "VarnelSpace/StringHelper.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "helpers/TimeStamp.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/Guid.h"

namespace VarnelSpace {

namespace {

// White space as the C locale's isspace has it, whatever the host's locale.
bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t skipCSpace(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && isCSpace(text[pos])) ++pos;
    return pos;
}

// Reads an optional sign at pos; true for "-".
bool readSign(const std::string& text, std::size_t& pos) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    return text[pos++] == '-';
}

// atoi rules: leading white space, an optional sign, then digits up to the
// first other character; 0 when there are none. Values beyond the range of
// Integer are clamped to its limits instead of overflowing.
template <typename Integer>
Integer parseLeadingInteger(const std::string& text) {
    std::size_t pos = skipCSpace(text);
    const bool negative = readSign(text, pos);
    using Unsigned = unsigned long long;
    const Unsigned limit = negative ? static_cast<Unsigned>(std::numeric_limits<Integer>::max()) + 1
                                    : static_cast<Unsigned>(std::numeric_limits<Integer>::max());
    Unsigned magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const Unsigned digit = static_cast<Unsigned>(text[pos] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative) return static_cast<Integer>(magnitude);
    if (magnitude == limit) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(-static_cast<Integer>(magnitude));
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when text[pos] starts a two-byte GBK character. Its second byte may lie
// in the ASCII letter range (0x8161, for one), so it must not change case.
bool isGbkPair(const std::string& text, std::size_t pos) {
    if (pos + 1 >= text.size()) return false;
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    const unsigned char trail = static_cast<unsigned char>(text[pos + 1]);
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// Changes the case of every ASCII letter. In UTF-8 text every byte of a
// multi-byte character is 0x80 or above, so a byte-wise change is safe; other
// text is read as GBK and its two-byte characters are left whole.
std::string withAsciiCase(std::string text, char (*change)(char)) {
    const bool gbk = !vnl::platform::isUtf8(text);
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (gbk && isGbkPair(text, pos)) {
            ++pos;
        } else {
            text[pos] = change(text[pos]);
        }
    }
    return text;
}

// Writes text and its terminating zero over the start of buffer.
void overwrite(char* buffer, const std::string& text) { std::memcpy(buffer, text.c_str(), text.size() + 1); }

}  // namespace

std::string StringHelper::int2String(int value) { return std::to_string(value); }

std::string StringHelper::long2String(long value) { return std::to_string(value); }

int StringHelper::string2int(std::string text) { return parseLeadingInteger<int>(text); }

long StringHelper::string2long(std::string text) { return parseLeadingInteger<long>(text); }

std::string StringHelper::doubleTostring(double value) {
    // to_chars with a precision writes what printf's "%.15g" writes in the C
    // locale, without a stream or the host's locale.
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
    return std::string(digits, end);
}

// atof, but with the C locale's decimal point whatever the host's locale.
double StringHelper::stringTodouble(std::string text) {
    std::size_t pos = skipCSpace(text);
    const bool negative = readSign(text, pos);
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    if (first != last && (*first == '+' || *first == '-')) return 0;  // a second sign
    std::chars_format format = std::chars_format::general;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        const char* digits = first + 2;
        double probe = 0;
        // "0x" counts as a hex prefix only when a hex number follows it.
        if (*digits != '-' && std::from_chars(digits, last, probe, std::chars_format::hex).ptr != digits) {
            first = digits;
            format = std::chars_format::hex;
        }
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value, format);
    if (result.ec == std::errc::result_out_of_range) return std::atof(text.c_str());
    if (result.ec != std::errc()) return 0;
    return negative ? -value : value;
}

void StringHelper::string_replace(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

std::vector<std::string> StringHelper::splitString(std::string text, const char* separators) {
    std::vector<std::string> tokens;
    const std::string delimiters = separators == nullptr ? std::string() : std::string(separators);
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::size_t end = text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return tokens;
}

bool StringHelper::isSubStr(std::string text, std::string part) { return text.find(part) != std::string::npos; }

bool StringHelper::stringStartWith(std::string text, std::string prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StringHelper::stringEndWith(std::string text, std::string suffix) {
    if (suffix.size() > text.size()) return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int StringHelper::firstCharIndex(std::string text, char c) {
    const std::size_t pos = text.find(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int StringHelper::lastCharIndex(std::string text, char c) {
    const std::size_t pos = text.rfind(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

void StringHelper::TrimLeftSpace(std::string& text) {
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
}

void StringHelper::TrimRightSpace(std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void StringHelper::TrimSpace(std::string& text) {
    TrimLeftSpace(text);
    TrimRightSpace(text);
}

std::string StringHelper::strToUpper(std::string text) { return withAsciiCase(std::move(text), asciiUpper); }

std::string StringHelper::strToLower(std::string text) { return withAsciiCase(std::move(text), asciiLower); }

std::string StringHelper::strFirstUpper(std::string text) {
    if (!text.empty()) text[0] = asciiUpper(text[0]);
    return text;
}

std::string StringHelper::strFirstLower(std::string text) {
    if (!text.empty()) text[0] = asciiLower(text[0]);
    return text;
}

std::string StringHelper::UTF8ToGBK(const std::string& text) { return vnl::platform::utf8ToGbk(text); }

std::string StringHelper::GBKToUTF8(const std::string& text) { return vnl::platform::gbkToUtf8(text); }

void StringHelper::UTF8ToGBK(char*& text) {
    if (text != nullptr) overwrite(text, vnl::platform::utf8ToGbk(text));
}

void StringHelper::GBKToUTF8(char*& text) {
    if (text != nullptr) overwrite(text, vnl::platform::gbkToUtf8(text));
}

std::string StringHelper::StringToHex(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    std::printf("%s\n", hex.c_str());
    return hex;
}

std::string StringHelper::HexToStr(const std::string& hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2 + 1);
    for (std::size_t pos = 0; pos < hex.size(); pos += 2) {
        const std::string piece = hex.substr(pos, 2);
        bytes.push_back(static_cast<char>(std::strtol(piece.c_str(), nullptr, 16)));
    }
    return bytes;
}

std::string StringHelper::currTimeStr(int mode) { return vnl::helpers::timeStampText(mode, vnl::platform::localNow()); }

std::string StringHelper::dateTo(int days) {
    const vnl::platform::LocalTime today = vnl::platform::localNow();
    return vnl::platform::formatLocalTime("%Y%m%d",
                                          vnl::platform::localDateShifted(today.year, today.month, today.day, days));
}

int StringHelper::pathType(std::string path) {
    vnl::platform::PathStatus status;
    if (!vnl::platform::statPath(path, status)) {
        std::printf("error, doesn't exist\n");
        return -2;
    }
    if ((status.mode & vnl::platform::kModeDirectory) != 0) {
        std::printf("it's a directory\n");
        return 0;
    }
    if ((status.mode & vnl::platform::kModeRegular) == 0) {
        std::printf("not file not directory\n");
        return -1;
    }
    std::printf("it's a file\n");
    return 1;
}

std::string StringHelper::createGUID() {
    unsigned char bytes[16];
    if (!vnl::platform::createGuid(bytes)) {
        std::fprintf(stderr, "create guid error\n");
        return "error";
    }
    const unsigned long data1 = (static_cast<unsigned long>(bytes[0]) << 24) |
                                (static_cast<unsigned long>(bytes[1]) << 16) |
                                (static_cast<unsigned long>(bytes[2]) << 8) | bytes[3];
    const unsigned data2 = (static_cast<unsigned>(bytes[4]) << 8) | bytes[5];
    const unsigned data3 = (static_cast<unsigned>(bytes[6]) << 8) | bytes[7];
    char text[40];
    std::snprintf(text, sizeof text, "%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", data1, data2, data3, bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    std::printf("guid: %s\n", text);
    return text;
}

}  // namespace VarnelSpace
