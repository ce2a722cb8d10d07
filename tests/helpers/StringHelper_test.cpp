#include "VarnelSpace/StringHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <random>
#include <regex>
#include <thread>
#include <vector>

#include "helpers/PathFixtures.h"
#include "helpers/TimeStamp.h"
#include "support/StdoutCapture.h"
#include "support/SystemProbe.h"
#include "support/TestDirectory.h"

using VarnelSpace::StringHelper;

namespace {

// The Chinese test text as UTF-8 bytes; the same literal in this source is
// GBK because of the execution character set.
const char* const kUtf8Text =
    "\xe5\x85\x83\xe6\x95\xb0\xe6\x8d\xae\xe7\xbc\x93\xe5\x86\xb2\xe6\xb1\xa0"
    "\xe6\x9c\xaa\xe6\x89\xbe\xe5\x88\xb0\xe6\x8c\x87\xe5\xae\x9a"
    "Table";
const char* const kGbkText = "元数据缓冲池未找到指定Table";

}  // namespace

TEST(StringHelper, IntegersToText) {
    EXPECT_EQ(StringHelper::int2String(0), "0");
    EXPECT_EQ(StringHelper::int2String(-45), "-45");
    EXPECT_EQ(StringHelper::int2String(INT_MIN), "-2147483648");
    EXPECT_EQ(StringHelper::long2String(LONG_MAX), std::to_string(LONG_MAX));
    EXPECT_EQ(StringHelper::long2String(-7), "-7");
}

TEST(StringHelper, TextToIntegersFollowsAtoiAndClamps) {
    struct Case {
        const char* text;
        int asInt;
        long long asLong;  // where long has 64 bits; where it has 32 (Windows), asInt
    };
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {"12ab", 12, 12},
        {" \t\n-7", -7, -7},
        {"+5", 5, 5},
        {"- 5", 0, 0},
        {"007", 7, 7},
        {"-2147483648", INT_MIN, -2147483648LL},
        {"99999999999", INT_MAX, 99999999999LL},
        {"-9223372036854775808", INT_MIN, LLONG_MIN},
        {"99999999999999999999999", INT_MAX, LLONG_MAX},
        {"-99999999999999999999999", INT_MIN, LLONG_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringHelper::string2int(c.text), c.asInt) << '"' << c.text << '"';
        const long long asLong = sizeof(long) == sizeof(int) ? c.asInt : c.asLong;
        EXPECT_EQ(StringHelper::string2long(c.text), asLong) << '"' << c.text << '"';
    }
}

TEST(StringHelper, DoubleToTextUsesFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.1, "0.1"},    {1.0 / 3.0, "0.333333333333333"},
        {3.0, "3"},      {1e20, "1e+20"},
        {-2.5, "-2.5"},  {123456789012345678.0, "1.23456789012346e+17"},
        {1e-7, "1e-07"}, {0.0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringHelper::doubleTostring(c.value), c.expected);
}

// printf's "%.15g" text of value. A NaN is "nan", or "-nan" when its sign is
// set, as glibc writes it; the mingw runtime writes "nan" for both, and the
// library writes the same text everywhere.
std::string printfText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// The row queries write every number they read through these two, so they
// must give printf's texts for every value.
TEST(StringHelper, NumberTextsAreThoseOfPrintf) {
    char expected[64];
    for (int value : {0, 1, -1, 7, 10, -10, 123456, INT_MAX, INT_MIN}) {
        std::snprintf(expected, sizeof expected, "%d", value);
        EXPECT_EQ(StringHelper::int2String(value), expected);
    }
    const double special[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.1,
                              2.5,
                              1e15,
                              1e16,
                              123456789012345.6,
                              1e-5,
                              1e-4,
                              1e21,
                              1.0 / 3,
                              5e-324,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::nan(""),
                              -std::nan("")};
    for (double value : special) {
        EXPECT_EQ(StringHelper::doubleTostring(value), printfText(value));
    }
    // Arbitrary bit patterns cover every exponent and rounding case.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        ASSERT_EQ(StringHelper::doubleTostring(value), printfText(value)) << bits;
    }
}

namespace {

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(StringHelper, DoubleToTextIgnoresTheGlobalLocale) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string text = StringHelper::doubleTostring(12345.5);
    std::locale::global(previous);
    EXPECT_EQ(text, "12345.5");
}

TEST(StringHelper, TextToDoubleFollowsAtof) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"", 0},    {"abc", 0},   {" 1.5e3x", 1500}, {"-0.25", -0.25}, {"+.5", 0.5},
        {"--5", 0}, {"0x1p3", 8}, {"0xg", 0},        {"0x-1", 0},      {"12,5", 12},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(StringHelper::stringTodouble(c.text), c.expected) << c.text;
    EXPECT_EQ(StringHelper::stringTodouble("1e999"), HUGE_VAL);
}

TEST(StringHelper, ReplaceNeverSearchesInsertedText) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"aa", "a", "aa", "aaaa"}, {"abc", "", "x", "abc"}, {"a.b.c", ".", "", "abc"},    {"xyz", "q", "r", "xyz"},
        {"abab", "ab", "b", "bb"}, {"", "a", "b", ""},      {"it's", "'", "''", "it''s"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        StringHelper::string_replace(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.from << "->" << c.to;
    }
}

TEST(StringHelper, SplitDropsEmptyTokens) {
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(StringHelper::splitString(",,a,,b,,", ","), (Tokens{"a", "b"}));
    EXPECT_EQ(StringHelper::splitString("", ","), Tokens{});
    EXPECT_EQ(StringHelper::splitString(",,,", ","), Tokens{});
    EXPECT_EQ(StringHelper::splitString("a b;c", " ;"), (Tokens{"a", "b", "c"}));
    EXPECT_EQ(StringHelper::splitString("12;", ";"), Tokens{"12"});
    EXPECT_EQ(StringHelper::splitString("abc", ""), Tokens{"abc"});
    EXPECT_EQ(StringHelper::splitString("abc", nullptr), Tokens{"abc"});
}

TEST(StringHelper, SearchFunctions) {
    EXPECT_TRUE(StringHelper::isSubStr("hello", "ell"));
    EXPECT_TRUE(StringHelper::isSubStr("hello", ""));
    EXPECT_TRUE(StringHelper::isSubStr("", ""));
    EXPECT_FALSE(StringHelper::isSubStr("hello", "hellos"));

    EXPECT_TRUE(StringHelper::stringStartWith("hello", "he"));
    EXPECT_TRUE(StringHelper::stringStartWith("hello", ""));
    EXPECT_FALSE(StringHelper::stringStartWith("he", "hello"));
    EXPECT_FALSE(StringHelper::stringStartWith("hello", "el"));

    EXPECT_TRUE(StringHelper::stringEndWith("hello", "llo"));
    EXPECT_TRUE(StringHelper::stringEndWith("hello", ""));
    EXPECT_FALSE(StringHelper::stringEndWith("lo", "hello"));
    EXPECT_FALSE(StringHelper::stringEndWith("hello", "ll"));

    EXPECT_EQ(StringHelper::firstCharIndex("a.b.c", '.'), 1);
    EXPECT_EQ(StringHelper::lastCharIndex("a.b.c", '.'), 3);
    EXPECT_EQ(StringHelper::firstCharIndex("abc", '.'), -1);
    EXPECT_EQ(StringHelper::lastCharIndex("abc", '.'), -1);
    EXPECT_EQ(StringHelper::firstCharIndex("", '.'), -1);
    EXPECT_EQ(StringHelper::lastCharIndex("", '.'), -1);
}

TEST(StringHelper, TrimRemovesSpacesOnly) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
        const char* both;
    };
    const Case cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"},
        {" \ta\n ", "\ta\n ", " \ta\n", "\ta\n"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        std::string left = c.text, right = c.text, both = c.text;
        StringHelper::TrimLeftSpace(left);
        StringHelper::TrimRightSpace(right);
        StringHelper::TrimSpace(both);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(both, c.both);
    }
}

TEST(StringHelper, CaseChangesAsciiLettersOnly) {
    EXPECT_EQ(StringHelper::strToUpper("abcXYZ09_"), "ABCXYZ09_");
    EXPECT_EQ(StringHelper::strToLower("abcXYZ09_"), "abcxyz09_");
    EXPECT_EQ(StringHelper::strFirstUpper("name"), "Name");
    EXPECT_EQ(StringHelper::strFirstLower("Name"), "name");
    EXPECT_EQ(StringHelper::strFirstUpper(""), "");
    EXPECT_EQ(StringHelper::strFirstLower(""), "");
    EXPECT_EQ(StringHelper::strToUpper(kGbkText), "元数据缓冲池未找到指定TABLE");
    EXPECT_EQ(StringHelper::strToLower(kUtf8Text), std::string(kUtf8Text, std::strlen(kUtf8Text) - 5) + "table");
}

TEST(StringHelper, CaseKeepsGbkCharactersWhoseSecondByteIsALetter) {
    // 0x8161 and 0x8141 are two different characters.
    EXPECT_EQ(StringHelper::strToUpper("\x81\x61"
                                       "a"),
              "\x81\x61"
              "A");
    EXPECT_EQ(StringHelper::strToLower("\x81\x41"
                                       "A"),
              "\x81\x41"
              "a");
    EXPECT_EQ(StringHelper::strToUpper("乤x丄"), "乤X丄");
}

TEST(StringHelper, GbkAndUtf8RoundTrip) {
    EXPECT_EQ(StringHelper::GBKToUTF8(kGbkText), kUtf8Text);
    EXPECT_EQ(StringHelper::UTF8ToGBK(kUtf8Text), kGbkText);
    EXPECT_EQ(StringHelper::GBKToUTF8("\x80"), "\xe2\x82\xac");  // the euro sign of code page 936
    EXPECT_EQ(StringHelper::UTF8ToGBK("\xe2\x82\xac"), "\x80");
    EXPECT_EQ(StringHelper::GBKToUTF8("plain ascii"), "plain ascii");
    EXPECT_EQ(StringHelper::GBKToUTF8(""), "");

    const std::string withZero("数\0据", 5);
    EXPECT_EQ(StringHelper::UTF8ToGBK(StringHelper::GBKToUTF8(withZero)), withZero);

    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += kGbkText;
    const std::string longUtf8 = StringHelper::GBKToUTF8(longText);
    EXPECT_EQ(longUtf8.size(), 5000 * std::strlen(kUtf8Text));
    EXPECT_EQ(StringHelper::UTF8ToGBK(longUtf8), longText);
}

TEST(StringHelper, UnconvertibleBytesAreShownNotDropped) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case gbkCases[] = {
        {"a\x81", "a?"},  // cut-off lead byte at the end
        {"\xff"
         "b",
         "?b"},                // never a GBK byte
        {"\x81\x20x", "? x"},  // lead byte without a valid second byte
        {"数\xff据", "\xe6\x95\xb0?\xe6\x8d\xae"},
    };
    for (const Case& c : gbkCases) EXPECT_EQ(StringHelper::GBKToUTF8(c.text), c.expected) << c.expected;

    const Case utf8Cases[] = {
        {"\xe5\x85"
         "A",
         "??A"},                 // cut-off sequence
        {"x\xc0\xafy", "x??y"},  // overlong form
        {"\xf0\x9f\x98\x80"
         "!",
         "?!"},  // a character GBK does not have
        {"\xe6\x95\xb0\xff\xe6\x8d\xae", "数?据"},
    };
    for (const Case& c : utf8Cases) EXPECT_EQ(StringHelper::UTF8ToGBK(c.text), c.expected) << c.expected;
}

TEST(StringHelper, PointerFormsConvertInPlace) {
    char buffer[128] = {};
    std::strcpy(buffer, kGbkText);
    char* text = buffer;
    StringHelper::GBKToUTF8(text);
    EXPECT_EQ(text, buffer);
    EXPECT_STREQ(buffer, kUtf8Text);
    StringHelper::UTF8ToGBK(text);
    EXPECT_STREQ(buffer, kGbkText);

    char* none = nullptr;
    StringHelper::GBKToUTF8(none);
    StringHelper::UTF8ToGBK(none);
    EXPECT_EQ(none, nullptr);
}

TEST(StringHelper, ConversionsAreSafeAcrossThreads) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 500; ++i) {
                if (StringHelper::GBKToUTF8(kGbkText) != kUtf8Text) ++failures[t];
                if (StringHelper::UTF8ToGBK(kUtf8Text) != kGbkText) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(StringHelper, HexEncodingPrintsItsText) {
    vnl::test::StdoutCapture capture;
    capture.start();
    const std::string hex = StringHelper::StringToHex(std::string("A\0\xff\x5c", 4));
    const std::string empty = StringHelper::StringToHex("");
    const std::string printed = capture.stop();
    EXPECT_EQ(hex, "4100FF5C");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(printed, "4100FF5C\n\n");
}

TEST(StringHelper, HexDecodingReadsPiecesOfTwo) {
    struct Case {
        const char* hex;
        std::string expected;
    };
    const Case cases[] = {
        {"414", std::string("\x41\x04", 2)},
        {"", ""},
        {"4a4B", "JK"},
        {"zz", std::string(1, '\0')},
        {"0g", std::string(1, '\0')},
        {"g1", std::string(1, '\0')},
    };
    for (const Case& c : cases) EXPECT_EQ(StringHelper::HexToStr(c.hex), c.expected) << c.hex;

    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    vnl::test::StdoutCapture capture;
    capture.start();
    const std::string hex = StringHelper::StringToHex(allBytes);
    capture.stop();
    EXPECT_EQ(StringHelper::HexToStr(hex), allBytes);
}

namespace {

vnl::platform::LocalTime localTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    vnl::platform::LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = millisecond;
    return t;
}

}  // namespace

TEST(StringHelper, TimeStampModes) {
    const vnl::platform::LocalTime t = localTime(2024, 3, 1, 9, 5, 2, 48);
    struct Case {
        int mode;
        const char* expected;
    };
    const Case cases[] = {
        {0, "2024-03-01 09:05:02"},
        {1, "20240301090502"},
        {2, "2024-03-01-09-05-02"},
        {3, "20240301"},
        {4, "240301090502"},
        {5, "0301090502"},
        {6, "5248"},
        {7, "2024-03-01 09:05:02.48"},
        {8, "2024-03-01 09:05:02"},
        {9, "2024-03-01 09:05:02"},
        {-1, "2024-03-01 09:05:02"},
    };
    for (const Case& c : cases) EXPECT_EQ(vnl::helpers::timeStampText(c.mode, t), c.expected) << c.mode;

    EXPECT_EQ(vnl::helpers::timeStampText(6, localTime(2024, 3, 1, 10, 0, 7, 5)), "075");
    EXPECT_EQ(vnl::helpers::timeStampText(6, localTime(2024, 3, 1, 10, 10, 10, 100)), "1010100");
}

TEST(StringHelper, CurrentTimeHasTheShapeOfEachMode) {
    const char* const base = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})";
    struct Case {
        int mode;
        std::string pattern;
    };
    const Case cases[] = {
        {0, base},        {1, R"(\d{14})"}, {2, R"(\d{4}(-\d{2}){5})"}, {3, R"(\d{8})"},
        {4, R"(\d{12})"}, {5, R"(\d{10})"}, {6, R"(\d{3,7})"},          {7, std::string(base) + R"(\.\d{1,3})"},
        {9, base},
    };
    for (const Case& c : cases) {
        const std::string text = StringHelper::currTimeStr(c.mode);
        EXPECT_TRUE(std::regex_match(text, std::regex(c.pattern))) << c.mode << ": " << text;
    }
}

TEST(StringHelper, DateToCountsFromToday) {
    const std::string before = StringHelper::currTimeStr(3);
    const std::string today = StringHelper::dateTo(0);
    const std::string after = StringHelper::currTimeStr(3);
    EXPECT_TRUE(today == before || today == after) << today;
    EXPECT_TRUE(std::regex_match(StringHelper::dateTo(-400), std::regex(R"(\d{8})")));
    EXPECT_LT(StringHelper::dateTo(-1), today);
    EXPECT_GT(StringHelper::dateTo(1), today);
}

TEST(StringHelper, GuidShapeAndItsOutputLine) {
    vnl::test::StdoutCapture capture;
    capture.start();
    const std::string first = StringHelper::createGUID();
    const std::string printed = capture.stop();
    capture.start();
    const std::string second = StringHelper::createGUID();
    capture.stop();

    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << first;
    EXPECT_EQ(first[14], '4');  // a random (version 4) identifier
    EXPECT_EQ(printed, "guid: " + first + "\n");
    EXPECT_NE(first, second);
}

TEST(StringHelper, PathTypeOfEachKind) {
    std::ofstream("file.txt") << "x";
    std::filesystem::create_directories("sub/inner");
    struct Case {
        std::string path;
        int expected;
        const char* line;
    };
    const Case cases[] = {
        {"file.txt", 1, "it's a file\n"},
        {"sub", 0, "it's a directory\n"},
        {"sub\\inner", 0, "it's a directory\n"},
        {vnl::test::windowsForm(vnl::test::testDirectory()) + "\\file.txt", 1, "it's a file\n"},
        {"missing", -2, "error, doesn't exist\n"},
        {vnl::test::nullDevice(), -1, "not file not directory\n"},
    };
    for (const Case& c : cases) {
        if (c.path.empty()) continue;  // no such path on this system
        vnl::test::StdoutCapture capture;
        capture.start();
        const int kind = StringHelper::pathType(c.path);
        EXPECT_EQ(capture.stop(), c.line) << c.path;
        EXPECT_EQ(kind, c.expected) << c.path;
    }
}
