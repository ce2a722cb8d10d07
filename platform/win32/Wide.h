#pragma once

#include <string>

namespace vnl::platform::win32 {

// The host's narrow text (GBK, code page 936, or UTF-8 inside a
// Utf8HostText scope) as UTF-16 for the wide-character functions, and back;
// a character the other side cannot hold becomes '?'. Code page 936 is named
// rather than the ANSI code page, so the result is the same whatever the
// machine is set to.
std::wstring toWide(const std::string& text);
std::string fromWide(const std::wstring& wide);

// UTF-8 text as UTF-16 and back, with the same replacement.
std::wstring utf8ToWide(const std::string& utf8);
std::string wideToUtf8(const std::wstring& wide);

// Text of any code page (a Windows code page number) as UTF-16 and back,
// with the same replacement: what the command-line tool writes in the
// console's or the ANSI code page.
std::wstring codePageToWide(unsigned codePage, const std::string& text);
std::string wideToCodePage(unsigned codePage, const std::wstring& wide);

}  // namespace vnl::platform::win32
