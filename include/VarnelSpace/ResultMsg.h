#pragma once

#include <string>

namespace VarnelSpace {

// The result of nearly every operation. code 0 is success, 1 the library's
// usual refusal; other codes are SQLite result codes passed on unchanged.
// message is narrow GBK text, empty on success unless an operation says otherwise.
struct ResultMsg {
    int code = 0;
    std::string message;
};

}  // namespace VarnelSpace
