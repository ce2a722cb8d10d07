// Writes cp936.table, the reference the code-page tests hold both platforms
// to, from the conversion functions of Windows itself (code page 936, no
// best-fit characters). Built and run once, by hand:
//   x86_64-w64-mingw32-g++-posix -O2 -static -o make_cp936_table.exe make_cp936_table.cpp
//   build/windows/wine-run.sh make_cp936_table.exe cp936.table
//
// The file, all numbers little-endian 16-bit:
//   "CP936T1\n"
//   256 values: what each single byte decodes to (0: no character)
//   126 x 190 values: what each pair decodes to, lead bytes 81 to FE, trail
//     bytes 40 to 7E and 80 to FE in order (0: no character)
//   a count, then that many pairs (code point, GBK bytes as hi<<8|lo, or the
//     single byte, or 0 for none): every BMP code point whose encoding is not
//     the one pair or byte that decodes to it, the ones nothing decodes to
//     left out when they have no encoding either.
// An encoding that does not decode back to its code point counts as none:
// the library refuses it (U+F8F5 becomes 0xFF, which decodes to nothing).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr UINT kGbk = 936;

std::uint16_t decode(const char* bytes, int length) {
    wchar_t wide[4] = {};
    const int n = ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, length, wide, 4);
    return n == 1 ? static_cast<std::uint16_t>(wide[0]) : 0;
}

std::uint16_t encode(wchar_t c) {
    char out[4] = {};
    BOOL usedDefault = FALSE;
    const int n = ::WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &c, 1, out, 4, nullptr, &usedDefault);
    if (usedDefault || n <= 0 || decode(out, n) != c) return 0;
    if (n == 1) return static_cast<unsigned char>(out[0]);
    return static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
}

void put(std::FILE* file, std::uint16_t value) {
    std::fputc(value & 0xFF, file);
    std::fputc(value >> 8, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) return 1;
    std::fputs("CP936T1\n", file);
    std::map<std::uint16_t, std::uint16_t> decodedFrom;  // code point -> first byte or pair giving it
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const std::uint16_t c = decode(&byte, 1);
        put(file, c);
        if (c != 0 && decodedFrom.count(c) == 0) decodedFrom[c] = static_cast<std::uint16_t>(b);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::uint16_t c = decode(pair, 2);
            put(file, c);
            if (c != 0 && decodedFrom.count(c) == 0) decodedFrom[c] = static_cast<std::uint16_t>((lead << 8) | trail);
        }
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> exceptions;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::uint16_t encoded = encode(static_cast<wchar_t>(c));
        const auto found = decodedFrom.find(static_cast<std::uint16_t>(c));
        const std::uint16_t inverse = found == decodedFrom.end() ? 0 : found->second;
        // The code point 0 encodes to byte 0 and decodes from it.
        if (c != 0 && encoded != inverse) exceptions.emplace_back(static_cast<std::uint16_t>(c), encoded);
    }
    put(file, static_cast<std::uint16_t>(exceptions.size()));
    for (const auto& [c, encoded] : exceptions) {
        put(file, c);
        put(file, encoded);
    }
    std::fclose(file);
    std::printf("%zu exceptions\n", exceptions.size());
    for (const auto& [c, encoded] : exceptions) std::printf("U+%04X -> %04X\n", c, encoded);
    return 0;
}
