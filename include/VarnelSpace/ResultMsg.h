#pragma once

#include <string>

// While the libraries themselves are built, a result dropped unread is a
// compile error; hosts' builds see no attribute.
#if defined(VNL_RESULTS_MUST_BE_READ)
#  define VNL_MUST_READ [[nodiscard]]
#else
#  define VNL_MUST_READ
#endif

namespace VarnelSpace {

// The result of nearly every operation. code 0 is success, 1 the library's
// usual refusal; other codes are SQLite result codes passed on unchanged.
// message is narrow GBK text, empty on success unless an operation says otherwise.
struct VNL_MUST_READ ResultMsg {
    int code = 0;
    std::string message;
};

#if defined(VNL_RESULTS_MUST_BE_READ)
// Drops a result on purpose, where the caller runs on whatever it finds.
inline void ignoreResult(const ResultMsg&) {}
#endif

}  // namespace VarnelSpace
