#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace vnl::platform {

namespace {

// Code page 936 as Windows has it (0x80 is the euro sign).
constexpr const char* kGbkName = "CP936";
constexpr char kReplacement = '?';

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : _cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return _cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return _cd; }

private:
    iconv_t _cd;
};

// Length of a well-formed UTF-8 sequence at text[pos], or 0 when the bytes
// there do not form one.
std::size_t utf8SequenceLength(const std::string& text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) return 0;
    }
    return length;
}

bool isAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// How many input bytes one replacement character stands for, at the
// position where iconv stopped on an error.
using SkipRule = std::size_t (*)(const std::string& text, std::size_t pos);

std::size_t skipOneByte(const std::string&, std::size_t) { return 1; }

// A well-formed UTF-8 character that GBK cannot hold is skipped whole;
// a malformed byte on its own.
std::size_t skipUtf8Character(const std::string& text, std::size_t pos) {
    const std::size_t length = utf8SequenceLength(text, pos);
    return length == 0 ? 1 : length;
}

// Converts the whole text; every byte or character that cannot be converted
// becomes kReplacement, so nothing is lost without a trace and nothing is cut.
std::string convert(const Converter& converter, const std::string& text, std::size_t sizeHint,
                    SkipRule skip) {
    if (text.empty() || isAscii(text)) return text;
    if (!converter.valid()) return std::string(text.size(), kReplacement);

    iconv_t cd = converter.get();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // fresh shift state

    std::string out(sizeHint + 16, '\0');
    std::size_t written = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char* in = const_cast<char*>(text.data() + pos);
        std::size_t inLeft = text.size() - pos;
        char* dest = &out[written];
        std::size_t destLeft = out.size() - written;
        const std::size_t result = iconv(cd, &in, &inLeft, &dest, &destLeft);
        const int error = errno;
        pos = static_cast<std::size_t>(in - text.data());
        written = static_cast<std::size_t>(dest - out.data());
        if (result != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (undecodable or unmappable) or EINVAL (cut off at the end).
        if (written == out.size()) out.resize(out.size() * 2);
        out[written++] = kReplacement;
        pos += skip(text, pos);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(written);
    return out;
}

}  // namespace

bool isUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string gbkToUtf8(const std::string& text) {
    thread_local const Converter converter("UTF-8", kGbkName);
    // A GBK byte becomes at most three UTF-8 bytes (0x80, the euro sign).
    return convert(converter, text, text.size() * 3, skipOneByte);
}

std::string utf8ToGbk(const std::string& text) {
    thread_local const Converter converter(kGbkName, "UTF-8");
    // GBK never needs more bytes than UTF-8 for the same characters.
    return convert(converter, text, text.size(), skipUtf8Character);
}

}  // namespace vnl::platform
