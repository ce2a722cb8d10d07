#pragma once

// Structs a host hands in start with struct_size: only the fields that size
// covers are read, the rest keep their defaults (zero, NULL). A size that
// does not reach the struct's required fields is refused.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "VarnelSpace/vnl.h"

namespace vnl::capi {

// The end of the required fields of each struct.
template <typename Struct>
constexpr std::size_t requiredSize();
template <>
constexpr std::size_t requiredSize<vnl_model>() { return offsetof(vnl_model, name) + sizeof(const char*); }
template <>
constexpr std::size_t requiredSize<vnl_table>() { return offsetof(vnl_table, name) + sizeof(const char*); }
template <>
constexpr std::size_t requiredSize<vnl_column>() { return offsetof(vnl_column, name) + sizeof(const char*); }
template <>
constexpr std::size_t requiredSize<vnl_folder>() { return offsetof(vnl_folder, name) + sizeof(const char*); }

// Copies what in's struct_size covers into out (zeroed first); false when
// the size is below the required fields.
template <typename Struct>
bool readStruct(const Struct* in, Struct& out) {
    std::memset(&out, 0, sizeof out);
    if (in->struct_size < requiredSize<Struct>()) return false;
    std::memcpy(&out, in, std::min(in->struct_size, sizeof out));
    return true;
}

inline const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace vnl::capi
