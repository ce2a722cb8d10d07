#pragma once

// Text inside the tool is UTF-8. The library hands back two kinds of narrow
// text: its messages and what hosts passed in are GBK, names and values read
// from the files are stored UTF-8. shown() takes either.

#include <string>

namespace vnl::tool {

bool isUtf8(const std::string& text);

// Text from the library as UTF-8: valid UTF-8 stays as it is (stored text,
// and ASCII), anything else is read as GBK.
std::string shown(const std::string& text);

// UTF-8 text as the GBK a host hands to the library.
std::string toGbk(const std::string& utf8);

// Columns the text takes on a terminal: East Asian wide characters count two.
std::size_t displayWidth(const std::string& utf8);

// text as an SQL text literal: in single quotes, each quote doubled.
std::string textLiteral(const std::string& text);
// name as a quoted SQL identifier.
std::string quotedName(const std::string& name);
// A name the library wrote, quoted: on the server first in lower case (ASCII
// letters only), as the server stores the library's unquoted names.
std::string quotedName(const std::string& name, bool onServer);

}  // namespace vnl::tool
