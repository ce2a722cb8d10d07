#pragma once

// The C++ interface and the portable layer (Portable.h) declare the same
// names; one unit includes one of them.
#if defined(VARNELSPACE_PORTABLE_H)
#error \
    "VarnelSpace.h (the C++ interface) and VarnelSpace/Portable.h (the layer over the C interface) cannot be included in one unit: include one of them"
#endif
#define VARNELSPACE_CXX_INTERFACE 1
