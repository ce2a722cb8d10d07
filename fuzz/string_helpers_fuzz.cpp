// String helpers over arbitrary bytes: splitting, replacing, hex and the
// GBK/UTF-8 conversions never crash, and round trips hold where the input
// is valid.

#include <iconv.h>

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "VarnelSpace/StringHelper.h"
#include "platform/CodePage.h"

using VarnelSpace::StringHelper;
using vnl::fuzz::fail;

namespace {

// True when iconv converts all of text from one code page to the other without an error.
bool convertsCleanly(const char* to, const char* from, const std::string& text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv_open");
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dest = out.data();
    size_t destLeft = out.size();
    const bool clean = iconv(cd, &in, &inLeft, &dest, &destLeft) != static_cast<size_t>(-1) &&
                       iconv(cd, nullptr, nullptr, &dest, &destLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    return clean;
}

// glibc's iconv drops Unicode's tag characters (U+E0000 to U+E007F, in
// UTF-8 F3 A0 80 xx and F3 A0 81 xx) without failing, so it is no oracle
// for a text that holds one.
bool holdsTagCharacter(const std::string& text) {
    return text.find("\xF3\xA0\x80") != std::string::npos || text.find("\xF3\xA0\x81") != std::string::npos;
}

void checkSplit(const std::string& text, const std::string& separators) {
    const std::vector<std::string> tokens = StringHelper::splitString(text, separators.c_str());
    std::string joined;
    for (const std::string& token : tokens) {
        if (token.empty()) fail("splitString gave an empty token");
        if (token.find_first_of(separators) != std::string::npos) fail("a token holds a separator");
        joined += token;
    }
    std::string kept;
    for (char c : text) {
        if (separators.find(c) == std::string::npos) kept += c;
    }
    if (joined != kept) fail("splitString lost or added characters");
}

void checkReplace(const std::string& text, const std::string& from, const std::string& to) {
    std::string replaced = text;
    StringHelper::string_replace(replaced, from, to);
    if (from.empty()) {
        if (replaced != text) fail("an empty search text changed the text");
        return;
    }
    // Left to right, never inside what was just put in.
    std::string expected;
    size_t pos = 0;
    for (size_t found; (found = text.find(from, pos)) != std::string::npos; pos = found + from.size()) {
        expected.append(text, pos, found - pos);
        expected += to;
    }
    expected.append(text, pos, std::string::npos);
    if (replaced != expected) fail("string_replace differs from a left-to-right replacement");
}

void checkHex(const std::string& text) {
    const std::string hex = StringHelper::StringToHex(text);
    if (hex.size() != text.size() * 2) fail("StringToHex length");
    if (StringHelper::HexToStr(hex) != text) fail("HexToStr(StringToHex(x)) != x");
    StringHelper::HexToStr(text);  // arbitrary text: no crash
}

void checkCodePages(const std::string& text) {
    const std::string utf8 = StringHelper::GBKToUTF8(text);
    if (!vnl::platform::isUtf8(utf8)) fail("GBKToUTF8 gave malformed UTF-8");
    if (convertsCleanly("UTF-8", "CP936", text) && StringHelper::UTF8ToGBK(utf8) != text) {
        fail("valid GBK does not come back from UTF-8");
    }
    const std::string gbk = StringHelper::UTF8ToGBK(text);
    if (vnl::platform::isUtf8(text) && !holdsTagCharacter(text) && convertsCleanly("CP936", "UTF-8", text) &&
        StringHelper::GBKToUTF8(gbk) != text) {
        fail("UTF-8 that GBK can hold does not come back");
    }
    if (text.find('\0') == std::string::npos) {
        // The in-place forms, over a buffer with room for the longest result.
        std::vector<char> buffer(text.size() * 3 + 1, '\0');
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        char* inPlace = buffer.data();
        StringHelper::GBKToUTF8(inPlace);
        if (utf8 != inPlace) fail("in-place GBKToUTF8 differs");
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        StringHelper::UTF8ToGBK(inPlace);
        if (gbk != inPlace) fail("in-place UTF8ToGBK differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vnl::fuzz::setUpProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vnl::fuzz::Input input(data, size);
    std::string separators = input.text(3);
    separators = separators.substr(0, separators.find('\0'));
    const std::string from = input.text(8);
    const std::string to = input.text(8);
    const std::string text = input.rest();

    checkSplit(text, separators);
    checkReplace(text, from, to);
    checkHex(text);
    checkCodePages(text);
    return 0;
}
