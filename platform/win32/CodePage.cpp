#include "platform/CodePage.h"
#include "platform/HostText.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace vnl::platform {

namespace {

constexpr UINT kGbk = 936;
constexpr char kReplacement = '?';

// Strict conversion of bytes[0, length) to UTF-16; false when any byte
// cannot be decoded.
bool decodeStrict(UINT codePage, const char* bytes, int length, std::wstring& wide) {
    wide.clear();
    if (length == 0) return true;
    const int needed = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0);
    if (needed <= 0) return false;
    wide.resize(static_cast<std::size_t>(needed));
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, &wide[0], needed) == needed;
}

// Strict conversion of UTF-16 to codePage; false when a character has no
// exact form there (no best-fit look-alikes).
bool encodeOneWay(UINT codePage, const std::wstring& wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    const int length = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    // UTF-8 takes neither flags nor a default character.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL* defaultUsed = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int needed = ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, defaultUsed);
    if (needed <= 0 || usedDefault) return false;
    out.resize(static_cast<std::size_t>(needed));
    if (::WideCharToMultiByte(codePage, flags, wide.data(), length, &out[0], needed, nullptr, defaultUsed) != needed) {
        return false;
    }
    return !usedDefault;
}

// encodeOneWay, and false too when the form does not read back as the same
// text: code page 936 writes U+F8F5 as 0xFF, which it does not read.
bool encodeStrict(UINT codePage, const std::wstring& wide, std::string& out) {
    if (!encodeOneWay(codePage, wide, out)) return false;
    if (codePage == CP_UTF8) return true;
    std::wstring readBack;
    return decodeStrict(codePage, out.data(), static_cast<int>(out.size()), readBack) && readBack == wide;
}

// The whole text converted strictly, or else piece by piece: each piece
// that does not convert becomes one kReplacement. pieceLength says how many
// bytes the piece at a position takes.
template <typename PieceLength>
std::string convert(const std::string& text, UINT from, UINT to, PieceLength pieceLength) {
    if (text.empty() || isAscii(text)) return text;
    std::wstring wide;
    std::string out;
    if (decodeStrict(from, text.data(), static_cast<int>(text.size()), wide) && encodeStrict(to, wide, out)) {
        return out;
    }
    std::string result;
    result.reserve(text.size() * 2);
    std::string piece;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = pieceLength(text, pos);
        if (length > 0 && decodeStrict(from, text.data() + pos, static_cast<int>(length), wide) &&
            encodeStrict(to, wide, piece)) {
            result += piece;
            pos += length;
        } else {
            result.push_back(kReplacement);
            pos += length > 0 ? length : 1;
        }
    }
    return result;
}

// A GBK character: a lead byte (0x81 to 0xFE) and a trail byte (0x40 to
// 0xFE but 0x7F), converted or replaced as one, so that a trail byte is never
// read as a character of its own; else one byte.
std::size_t gbkPieceLength(const std::string& text, std::size_t pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x81 || lead == 0xFF || pos + 1 >= text.size()) return 1;
    const unsigned char trail = static_cast<unsigned char>(text[pos + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// A well-formed UTF-8 character; 0 for a malformed byte, which is replaced
// on its own.
std::size_t utf8PieceLength(const std::string& text, std::size_t pos) { return utf8SequenceLength(text, pos); }

}  // namespace

std::string gbkToUtf8(const std::string& text) { return convert(text, kGbk, CP_UTF8, gbkPieceLength); }

std::string utf8ToGbk(const std::string& text) { return convert(text, CP_UTF8, kGbk, utf8PieceLength); }

namespace win32 {

namespace {

std::wstring decodeReplacing(UINT codePage, const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = static_cast<int>(text.size());
    const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, &wide[0], needed);
    return wide;
}

std::string encodeReplacing(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int length = static_cast<int>(wide.size());
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int needed = ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::string();
    std::string out(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), length, &out[0], needed, nullptr, nullptr);
    return out;
}

}  // namespace

// Host text: GBK, or UTF-8 inside a Utf8HostText scope.
std::wstring toWide(const std::string& text) { return decodeReplacing(hostTextIsUtf8() ? CP_UTF8 : kGbk, text); }
std::string fromWide(const std::wstring& wide) { return encodeReplacing(hostTextIsUtf8() ? CP_UTF8 : kGbk, wide); }
std::wstring utf8ToWide(const std::string& utf8) { return decodeReplacing(CP_UTF8, utf8); }
std::string wideToUtf8(const std::wstring& wide) { return encodeReplacing(CP_UTF8, wide); }
std::wstring codePageToWide(unsigned codePage, const std::string& text) { return decodeReplacing(codePage, text); }
std::string wideToCodePage(unsigned codePage, const std::wstring& wide) { return encodeReplacing(codePage, wide); }

}  // namespace win32

}  // namespace vnl::platform
