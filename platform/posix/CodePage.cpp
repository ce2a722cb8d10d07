#include "platform/CodePage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vnl::platform {

namespace {

// Code page 936 as Windows has it (0x80 is the euro sign). glibc's table
// lacks the user-defined and unassigned cells, which Windows maps to
// U+E000 to U+E864: those come from kPrivateUseRuns.
constexpr const char* kGbkName = "CP936";
constexpr char kReplacement = '?';

// A row of consecutive GBK cells (one lead byte) that code page 936 maps to
// consecutive private-use code points.
struct PrivateUseRun {
    std::uint16_t first;  // lead << 8 | trail
    std::uint16_t last;
    std::uint16_t codePoint;  // of first
};

constexpr PrivateUseRun kPrivateUseRuns[] = {
    {0xA140, 0xA1A0, 0xE4C6}, {0xA240, 0xA2A0, 0xE526}, {0xA2AB, 0xA2B0, 0xE766}, {0xA2E3, 0xA2E4, 0xE76C},
    {0xA2EF, 0xA2F0, 0xE76E}, {0xA2FD, 0xA2FE, 0xE770}, {0xA340, 0xA3A0, 0xE586}, {0xA440, 0xA4A0, 0xE5E6},
    {0xA4F4, 0xA4FE, 0xE772}, {0xA540, 0xA5A0, 0xE646}, {0xA5F7, 0xA5FE, 0xE77D}, {0xA640, 0xA6A0, 0xE6A6},
    {0xA6B9, 0xA6C0, 0xE785}, {0xA6D9, 0xA6DF, 0xE78D}, {0xA6EC, 0xA6ED, 0xE794}, {0xA6F3, 0xA6F3, 0xE796},
    {0xA6F6, 0xA6FE, 0xE797}, {0xA740, 0xA7A0, 0xE706}, {0xA7C2, 0xA7D0, 0xE7A0}, {0xA7F2, 0xA7FE, 0xE7AF},
    {0xA896, 0xA8A0, 0xE7BC}, {0xA8BC, 0xA8BC, 0xE7C7}, {0xA8BF, 0xA8BF, 0xE7C8}, {0xA8C1, 0xA8C4, 0xE7C9},
    {0xA8EA, 0xA8FE, 0xE7CD}, {0xA958, 0xA958, 0xE7E2}, {0xA95B, 0xA95B, 0xE7E3}, {0xA95D, 0xA95F, 0xE7E4},
    {0xA989, 0xA995, 0xE7E7}, {0xA997, 0xA9A3, 0xE7F4}, {0xA9F0, 0xA9FE, 0xE801}, {0xAAA1, 0xAAFE, 0xE000},
    {0xABA1, 0xABFE, 0xE05E}, {0xACA1, 0xACFE, 0xE0BC}, {0xADA1, 0xADFE, 0xE11A}, {0xAEA1, 0xAEFE, 0xE178},
    {0xAFA1, 0xAFFE, 0xE1D6}, {0xD7FA, 0xD7FE, 0xE810}, {0xF8A1, 0xF8FE, 0xE234}, {0xF9A1, 0xF9FE, 0xE292},
    {0xFAA1, 0xFAFE, 0xE2F0}, {0xFBA1, 0xFBFE, 0xE34E}, {0xFCA1, 0xFCFE, 0xE3AC}, {0xFDA1, 0xFDFE, 0xE40A},
    {0xFE50, 0xFEA0, 0xE815}, {0xFEA1, 0xFEFE, 0xE468},
};
constexpr unsigned kFirstPrivateUse = 0xE000;
constexpr unsigned kLastPrivateUse = 0xE864;

bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Position of a trail byte among the trail bytes (0x7F is none).
unsigned trailIndex(unsigned trail) { return trail - 0x40 - (trail > 0x7F ? 1 : 0); }
unsigned trailAt(unsigned index) { return index + 0x40 + (index >= 0x3F ? 1 : 0); }

// The private-use code point of a pair, or 0.
unsigned privateUseOfPair(unsigned pair) {
    for (const PrivateUseRun& run : kPrivateUseRuns) {
        if (pair >= run.first && pair <= run.last)
            return run.codePoint + trailIndex(pair & 0xFF) - trailIndex(run.first & 0xFF);
    }
    return 0;
}

// The pair of each private-use code point, made once from the runs.
const std::array<std::uint16_t, kLastPrivateUse - kFirstPrivateUse + 1>& pairsOfPrivateUse() {
    static const auto pairs = [] {
        std::array<std::uint16_t, kLastPrivateUse - kFirstPrivateUse + 1> made{};
        for (const PrivateUseRun& run : kPrivateUseRuns) {
            const unsigned lead = run.first >> 8;
            for (unsigned t = trailIndex(run.first & 0xFF); t <= trailIndex(run.last & 0xFF); ++t) {
                const unsigned codePoint = run.codePoint + t - trailIndex(run.first & 0xFF);
                made[codePoint - kFirstPrivateUse] = static_cast<std::uint16_t>((lead << 8) | trailAt(t));
            }
        }
        return made;
    }();
    return pairs;
}

void appendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// The code point of a well-formed UTF-8 sequence of length bytes at pos.
unsigned utf8CodePoint(const std::string& text, std::size_t pos, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[pos + i])); };
    if (length == 1) return byte(0);
    if (length == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    if (length == 3) return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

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

// Characters whose conversion iconv does, gathered into one run and handed
// over at once. The run holds whole characters only, so that where iconv
// stops on one it cannot convert, that character (of the length pieceLength
// gives) becomes one kReplacement.
template <typename PieceLength>
class IconvRun {
public:
    IconvRun(const Converter& converter, const std::string& text, std::string& out, PieceLength pieceLength)
        : _converter(converter), _text(text), _out(out), _pieceLength(pieceLength) {}

    void add(std::size_t pos, std::size_t length) {
        if (_end != pos) flush();
        if (_begin == _end) _begin = _end = pos;
        _end += length;
    }

    void flush() {
        std::size_t pos = _begin;
        while (pos < _end) pos = convertFrom(pos);
        _begin = _end;
    }

private:
    // Converts [pos, _end) up to the first character iconv refuses, which
    // it replaces; returns where to go on.
    std::size_t convertFrom(std::size_t pos) {
        if (!_converter.valid()) {
            _out.push_back(kReplacement);
            return pos + _pieceLength(_text, pos);
        }
        iconv_t cd = _converter.get();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
        char* in = const_cast<char*>(_text.data() + pos);
        std::size_t inLeft = _end - pos;
        while (true) {
            const std::size_t written = _out.size();
            _out.resize(written + inLeft * 3 + 16);
            char* dest = &_out[written];
            std::size_t destLeft = _out.size() - written;
            const std::size_t result = iconv(cd, &in, &inLeft, &dest, &destLeft);
            const int error = errno;
            _out.resize(static_cast<std::size_t>(dest - _out.data()));
            const std::size_t stopped = static_cast<std::size_t>(in - _text.data());
            if (result != static_cast<std::size_t>(-1)) return _end;
            if (error == E2BIG) continue;
            _out.push_back(kReplacement);
            return stopped + _pieceLength(_text, stopped);
        }
    }

    const Converter& _converter;
    const std::string& _text;
    std::string& _out;
    PieceLength _pieceLength;
    std::size_t _begin = 0;
    std::size_t _end = 0;
};

// A GBK character: a lead byte and a trail byte, else one byte.
std::size_t gbkPieceLength(const std::string& text, std::size_t pos) {
    const bool pair = pos + 1 < text.size() && isLeadByte(static_cast<unsigned char>(text[pos])) &&
                      isTrailByte(static_cast<unsigned char>(text[pos + 1]));
    return pair ? 2 : 1;
}

std::size_t utf8PieceLength(const std::string& text, std::size_t pos) {
    const std::size_t length = utf8SequenceLength(text, pos);
    return length == 0 ? 1 : length;
}

}  // namespace

// A well-formed pair is one character: what code page 936 maps it to, or
// one kReplacement. A lead byte without its trail byte, and 0xFF, are
// replaced on their own, so a trail byte is never read as a character of
// its own (0x5C, a backslash, included).
std::string gbkToUtf8(const std::string& text) {
    if (text.empty() || isAscii(text)) return text;
    thread_local const Converter converter("UTF-8", kGbkName);
    std::string out;
    out.reserve(text.size() * 3 / 2);
    IconvRun run(converter, text, out, gbkPieceLength);
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        const std::size_t length = gbkPieceLength(text, pos);
        const unsigned privateUse =
            length == 2
                ? privateUseOfPair((static_cast<unsigned>(lead) << 8) | static_cast<unsigned char>(text[pos + 1]))
                : 0;
        if (lead < 0x80 || lead == 0x80 || (length == 2 && privateUse == 0)) {
            run.add(pos, length);
        } else {
            run.flush();
            if (privateUse != 0) {
                appendUtf8(out, privateUse);
            } else {
                out.push_back(kReplacement);
            }
        }
        pos += length;
    }
    run.flush();
    return out;
}

// A character GBK cannot hold is replaced whole; a malformed byte on its own.
std::string utf8ToGbk(const std::string& text) {
    if (text.empty() || isAscii(text)) return text;
    thread_local const Converter converter(kGbkName, "UTF-8");
    std::string out;
    out.reserve(text.size());
    IconvRun run(converter, text, out, utf8PieceLength);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8SequenceLength(text, pos);
        if (length == 0) {
            run.flush();
            out.push_back(kReplacement);
            ++pos;
            continue;
        }
        const unsigned codePoint = utf8CodePoint(text, pos, length);
        if (codePoint >= kFirstPrivateUse && codePoint <= kLastPrivateUse) {
            run.flush();
            const std::uint16_t pair = pairsOfPrivateUse()[codePoint - kFirstPrivateUse];
            out.push_back(static_cast<char>(pair >> 8));
            out.push_back(static_cast<char>(pair & 0xFF));
        } else {
            run.add(pos, length);
        }
        pos += length;
    }
    run.flush();
    return out;
}

}  // namespace vnl::platform
