#pragma once

#include "InterfaceGuard.h"

#include <string>

/// @file
/// The result of nearly every operation.

// While the libraries themselves are built, a result dropped unread is a
// compile error; hosts' builds see no attribute.
#if defined(VNL_RESULTS_MUST_BE_READ)
/// [[nodiscard]] while the libraries are built: a result dropped unread is a compile error.
#define VNL_MUST_READ [[nodiscard]]
#else
/// Empty in hosts' builds: a host may drop a result.
#define VNL_MUST_READ
#endif

namespace VarnelSpace {

/// The result of nearly every operation. code 0 is success, 1 the library's
/// usual refusal; other codes are SQLite result codes passed on unchanged.
/// message is narrow text, empty on success unless an operation says otherwise:
/// the library's own texts are GBK, SQLite's texts (and the SQL after " SQL:")
/// are UTF-8 with names as handed in. New ids come back here as "<id>;".
struct VNL_MUST_READ ResultMsg {
    int code = 0;         ///< 0 success, 1 the library's refusal, otherwise SQLite's result code
    std::string message;  ///< why it failed, or an id as "<id>;"
};

#if defined(VNL_RESULTS_MUST_BE_READ)
// Drops a result on purpose, where the caller runs on whatever it finds.
inline void ignoreResult(const ResultMsg&) {}
#endif

}  // namespace VarnelSpace
