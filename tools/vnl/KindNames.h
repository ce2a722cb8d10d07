#pragma once

// The tool's words for the library's kind codes (VarnelSpace/KindCodes.h).

#include <string>

namespace vnl::tool {

std::string columnKindName(int dataType);
std::string stepName(int kind);
std::string differenceName(int kind);
std::string changeName(int kind);

}  // namespace vnl::tool
