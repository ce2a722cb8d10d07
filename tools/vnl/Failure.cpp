#include "Failure.h"

#include "Text.h"

namespace vnl::tool {

Failure libraryFailure(const std::string& what, const VarnelSpace::ResultMsg& result) {
    std::string message = what + ": code " + std::to_string(result.code);
    if (!result.message.empty()) message += ": " + shown(result.message);
    return Failure{kExitFailed, message, result.code};
}

void require(const std::string& what, const VarnelSpace::ResultMsg& result) {
    if (result.code != 0) throw libraryFailure(what, result);
}

}  // namespace vnl::tool
