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
