#pragma once

// Static string helpers: numbers, search and replace, trimming, case,
// GBK/UTF-8 conversion, hex, time stamps, path kinds, GUIDs.

#include <string>
#include <vector>

#include "Export.h"

namespace VarnelSpace {

class VNL_API StringHelper {
public:
    static std::string int2String(int value);
    static std::string long2String(long value);
    static int string2int(std::string text);
    static long string2long(std::string text);
    static std::string doubleTostring(double value);
    static double stringTodouble(std::string text);

    static void string_replace(std::string& text, const std::string& from, const std::string& to);
    // Tokens separated by any of the separator characters; no empty tokens.
    static std::vector<std::string> splitString(std::string text, const char* separators);
    static bool isSubStr(std::string text, std::string part);
    static bool stringStartWith(std::string text, std::string prefix);
    static bool stringEndWith(std::string text, std::string suffix);
    static int firstCharIndex(std::string text, char c);
    static int lastCharIndex(std::string text, char c);

    // Trimming removes the space character (0x20) only.
    static void TrimLeftSpace(std::string& text);
    static void TrimRightSpace(std::string& text);
    static void TrimSpace(std::string& text);
    static std::string strToUpper(std::string text);
    static std::string strToLower(std::string text);
    static std::string strFirstUpper(std::string text);
    static std::string strFirstLower(std::string text);

    static std::string UTF8ToGBK(const std::string& text);
    static std::string GBKToUTF8(const std::string& text);
    // In place, over the zero-terminated buffer; GBKToUTF8 needs room to grow.
    static void UTF8ToGBK(char*& text);
    static void GBKToUTF8(char*& text);
    static std::string StringToHex(const std::string& text);
    static std::string HexToStr(const std::string& hex);

    static std::string currTimeStr(int mode);
    static std::string dateTo(int days);
    static int pathType(std::string path);
    static std::string createGUID();
};

}  // namespace VarnelSpace
