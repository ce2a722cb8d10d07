#pragma once

// How the catalogue writes the names hosts hand in: compared with stored
// names as UTF-8 literals, and inner names defaulted from the name.

#include <string>

namespace vnl::catalogue {

// A caller's name compared with stored names, which are UTF-8: converted
// from GBK, then written as a text literal.
std::string nameLiteral(const std::string& gbkName);

// Leading and trailing blanks removed; when nothing is left, name + "_" + version.
std::string innerNameOrDefault(std::string innerName, const std::string& name, int version);

}  // namespace vnl::catalogue
