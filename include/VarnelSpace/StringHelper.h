#pragma once

/// @file
/// Static string helpers: numbers, search and replace, trimming, case,
/// GBK/UTF-8 conversion, hex, time stamps, path kinds, GUIDs.

#include <string>
#include <vector>

#include "Export.h"

namespace VarnelSpace {

/// Static string helpers; none keeps state.
class VNL_API StringHelper {
public:
    /// The decimal text of value.
    static std::string int2String(int value);
    /// The decimal text of value (long has 32 bits on Windows).
    static std::string long2String(long value);
    /// The leading integer of text as atoi reads it (0 when there is none),
    /// clamped to int's range; how a host reads an id out of "7;".
    static int string2int(std::string text);
    /// The leading integer of text as string2int reads it, in long's range.
    static long string2long(std::string text);
    /// value with up to 15 significant digits ("%.15g"), whatever the locale.
    static std::string doubleTostring(double value);
    /// The leading number of text as atof reads it (0 when there is none), whatever the locale.
    static double stringTodouble(std::string text);

    /// Replaces every from in text by to, left to right; an empty from changes nothing.
    static void string_replace(std::string& text, const std::string& from, const std::string& to);
    /// Tokens separated by any of the separator characters; no empty tokens.
    static std::vector<std::string> splitString(std::string text, const char* separators);
    /// True when part occurs in text.
    static bool isSubStr(std::string text, std::string part);
    /// True when text begins with prefix.
    static bool stringStartWith(std::string text, std::string prefix);
    /// True when text ends with suffix.
    static bool stringEndWith(std::string text, std::string suffix);
    /// Index of the first c in text, -1 when there is none.
    static int firstCharIndex(std::string text, char c);
    /// Index of the last c in text, -1 when there is none.
    static int lastCharIndex(std::string text, char c);

    /// Trimming removes the space character (0x20) only: from the left.
    static void TrimLeftSpace(std::string& text);
    /// Removes spaces (0x20) from the right.
    static void TrimRightSpace(std::string& text);
    /// Removes spaces (0x20) from both ends.
    static void TrimSpace(std::string& text);
    /// ASCII letters upper-cased; GBK and UTF-8 characters are left whole.
    static std::string strToUpper(std::string text);
    /// ASCII letters lower-cased; GBK and UTF-8 characters are left whole.
    static std::string strToLower(std::string text);
    /// The first byte upper-cased when it is an ASCII letter.
    static std::string strFirstUpper(std::string text);
    /// The first byte lower-cased when it is an ASCII letter.
    static std::string strFirstLower(std::string text);

    /// UTF-8 text as GBK (code page 936); what GBK lacks, and bytes that are not
    /// UTF-8, become a visible replacement ("?"). How a host makes its GBK input.
    static std::string UTF8ToGBK(const std::string& text);
    /// GBK text as UTF-8; bytes that are not GBK become a visible replacement.
    /// How a host shows the library's GBK messages on a UTF-8 terminal.
    static std::string GBKToUTF8(const std::string& text);
    /// In place, over the zero-terminated buffer; GBKToUTF8 needs room to grow.
    static void UTF8ToGBK(char*& text);
    /// In place, over the zero-terminated buffer, which needs room for the longer UTF-8 text.
    static void GBKToUTF8(char*& text);
    /// Two upper-case hex digits per byte; also printed to standard output.
    static std::string StringToHex(const std::string& text);
    /// The bytes that each pair of hex digits names.
    static std::string HexToStr(const std::string& hex);

    /// The local time: mode 1 "YYYYMMDDhhmmss", 2 "YYYY-MM-DD-hh-mm-ss", 3 "YYYYMMDD",
    /// 4 "YYMMDDhhmmss", 5 "MMDDhhmmss", 6 minute, second and millisecond run together,
    /// 7 "YYYY-MM-DD hh:mm:ss.mmm", any other "YYYY-MM-DD hh:mm:ss".
    static std::string currTimeStr(int mode);
    /// The local date days from today as "YYYYMMDD" (negative days go back).
    static std::string dateTo(int days);
    /// What is at path: 0 a folder, 1 a file, -1 neither, -2 nothing; also printed.
    static int pathType(std::string path);
    /// A random GUID as "XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX" (also printed), "error" on failure.
    static std::string createGUID();
};

}  // namespace VarnelSpace
