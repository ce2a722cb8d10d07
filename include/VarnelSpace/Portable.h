#ifndef VARNELSPACE_PORTABLE_H
#define VARNELSPACE_PORTABLE_H

// The C++ interface for hosts of any compiler and standard library: the
// classes, records and helpers of VarnelSpace.h with the same names,
// signatures, defaults and behaviour, compiled by the host and calling only
// the C interface (vnl.h) of libVNLService / VNLService.dll. Nothing of the
// host's standard library crosses: records go over as plain values, and what
// the library throws is thrown again here, in the host's runtime.
//
// Everything lives in the inline namespace VarnelSpace::Portable, so these
// classes never share a name with the library's own C++ classes. A unit
// includes this header or VarnelSpace.h, never both.

#if defined(VARNELSPACE_CXX_INTERFACE)
#error \
    "VarnelSpace/Portable.h (the layer over the C interface) and VarnelSpace.h (the C++ interface) cannot be included in one unit: include one of them"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <list>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "VarnelSpace/KindCodes.h"
#include "VarnelSpace/Version.h"
#include "VarnelSpace/vnl.h"

namespace VarnelSpace {
inline namespace Portable {

// The result of nearly every operation. code 0 is success, 1 the library's
// usual refusal; other codes are SQLite result codes passed on unchanged.
// message is narrow GBK text, empty on success unless an operation says otherwise.
/// The result of nearly every operation, as the library's ResultMsg.
struct ResultMsg {
    int code = 0;         ///< 0 success, 1 the library's refusal, else SQLite's result code
    std::string message;  ///< GBK text; empty on success unless the operation says otherwise
};

#include "VarnelSpace/portable/Records.inc"

class VNLService;
class VNLSession;
class MetaDataManager;
class InstanceDataManager;
class LogManager;

#include "VarnelSpace/portable/Call.h"

}  // namespace Portable
}  // namespace VarnelSpace

#include "VarnelSpace/portable/Connection.h"
#include "VarnelSpace/portable/Service.h"
#include "VarnelSpace/portable/Managers.h"
#include "VarnelSpace/portable/Helpers.h"

#endif  // VARNELSPACE_PORTABLE_H
