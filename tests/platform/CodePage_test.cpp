#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vnl::platform::gbkToUtf8;
using vnl::platform::utf8ToGbk;

// What code page 936 gives, as tests/platform/data/make_cp936_table.cpp
// recorded it under Windows.
struct Cp936Table {
    std::vector<std::uint16_t> singles;                              // 256: the character of each byte, 0 for none
    std::vector<std::uint16_t> pairs;                                // 126 x 190: of each pair, 0 for none
    std::vector<std::pair<std::uint16_t, std::uint16_t>> encodings;  // code point, GBK bytes (0: none)
};

bool loadTable(Cp936Table& table) {
    std::ifstream in(VNL_CP936_TABLE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.compare(0, 8, "CP936T1\n") != 0) return false;
    std::size_t pos = 8;
    const auto next = [&]() -> std::uint16_t {
        const auto low = static_cast<unsigned char>(bytes.at(pos));
        const auto high = static_cast<unsigned char>(bytes.at(pos + 1));
        pos += 2;
        return static_cast<std::uint16_t>(low | (high << 8));
    };
    for (int i = 0; i < 256; ++i) table.singles.push_back(next());
    for (int i = 0; i < 126 * 190; ++i) table.pairs.push_back(next());
    const int exceptions = next();
    for (int i = 0; i < exceptions; ++i) {
        const std::uint16_t codePoint = next();
        table.encodings.emplace_back(codePoint, next());
    }
    return pos == bytes.size();
}

std::string utf8Of(unsigned codePoint) {
    std::string out;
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
    return out;
}

std::string gbkOf(std::uint16_t bytes) {
    if (bytes == 0) return "?";
    if (bytes < 0x100) return std::string(1, static_cast<char>(bytes));
    return std::string{static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF)};
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
        out += ' ';
    }
    return out;
}

// Every byte, every GBK pair and every BMP code point, both ways, against
// the one table: the platforms give the same text for the same bytes.
TEST(CodePage, EveryGbkPairAndBmpCodePointAsCodePage936GivesThem) {
    Cp936Table table;
    ASSERT_TRUE(loadTable(table)) << VNL_CP936_TABLE;

    std::vector<std::uint16_t> encodingOf(0x10000, 0);
    int mismatches = 0;
    const auto expectSame = [&](const std::string& got, const std::string& expected, const std::string& input) {
        if (got == expected || ++mismatches > 20) return;
        ADD_FAILURE() << "input " << hex(input) << "gave " << hex(got) << "expected " << hex(expected);
    };
    for (unsigned b = 0x80; b < 0x100; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::uint16_t c = table.singles[b];
        expectSame(gbkToUtf8(byte), c != 0 ? utf8Of(c) : "?", byte);
        if (c != 0 && encodingOf[c] == 0) encodingOf[c] = static_cast<std::uint16_t>(b);
    }
    std::size_t index = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::uint16_t c = table.pairs[index++];
            // A pair without a character is one replacement, never two.
            expectSame(gbkToUtf8(pair), c != 0 ? utf8Of(c) : "?", pair);
            if (c != 0 && encodingOf[c] == 0) encodingOf[c] = static_cast<std::uint16_t>((lead << 8) | trail);
        }
    }
    for (const auto& [codePoint, bytes] : table.encodings) encodingOf[codePoint] = bytes;
    for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = utf8Of(c);
        expectSame(utf8ToGbk(text), gbkOf(encodingOf[c]), text);
    }
    EXPECT_EQ(mismatches, 0);
}

// Pieces in running text: a lead byte without its trail byte is replaced
// alone and what follows is read afresh; a pair is never split into a
// replacement and a trail byte read as ASCII.
TEST(CodePage, PiecesInRunningText) {
    const std::pair<std::string, std::string> decodes[] = {
        {"a\xA1\x5C"
         "b",
         "a\xEE\x93\xA2"
         "b"},  // A1 5C: U+E4E2, no backslash
        {"\x81 x", "? x"},
        {"x\x81", "x?"},
        {"\xFF\xB0\xA1", "?\xE5\x95\x8A"},  // 0xFF alone, then U+554A
        {"\x80", "\xE2\x82\xAC"},           // the euro sign
    };
    for (const auto& [gbk, utf8] : decodes) EXPECT_EQ(hex(gbkToUtf8(gbk)), hex(utf8)) << hex(gbk);
    const std::pair<std::string, std::string> encodes[] = {
        {"\xEF\xA3\xB5", "?"},  // U+F8F5 has no form that reads back
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b"},  // outside GBK: one replacement
        {"\xC3"
         "a\xEE\x80\x80",
         "?a\xAA\xA1"},  // a malformed byte alone; U+E000
    };
    for (const auto& [utf8, gbk] : encodes) EXPECT_EQ(hex(utf8ToGbk(utf8)), hex(gbk)) << hex(utf8);
}

}  // namespace
