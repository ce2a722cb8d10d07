#pragma once

// Structs start with struct_size, set by the host: coming in, only the
// fields that size covers are read and the rest keep their defaults (zero,
// NULL); going out, only those fields are written. A field the size covers
// in part counts as not covered. A size that does not reach a struct's
// required fields is refused.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "VarnelSpace/vnl.h"

namespace vnl::capi {

#define VNL_END(Struct, field) (offsetof(Struct, field) + sizeof(Struct::field))

// The end of each field after struct_size, in order.
template <typename Struct>
struct FieldEnds;
template <>
struct FieldEnds<vnl_model> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_model, name), VNL_END(vnl_model, display_name),
                                           VNL_END(vnl_model, description), VNL_END(vnl_model, type)};
};
template <>
struct FieldEnds<vnl_table> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_table, model_id), VNL_END(vnl_table, name),
                                           VNL_END(vnl_table, inner_name), VNL_END(vnl_table, display_name),
                                           VNL_END(vnl_table, add_version)};
};
template <>
struct FieldEnds<vnl_column> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_column, table_id),   VNL_END(vnl_column, name),
                                           VNL_END(vnl_column, inner_name), VNL_END(vnl_column, data_type),
                                           VNL_END(vnl_column, max_length), VNL_END(vnl_column, add_version)};
};
template <>
struct FieldEnds<vnl_folder> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_folder, model_id), VNL_END(vnl_folder, name),
                                           VNL_END(vnl_folder, description), VNL_END(vnl_folder, parent_id),
                                           VNL_END(vnl_folder, folder_type)};
};
template <>
struct FieldEnds<vnl_model_info> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_model_info, id),           VNL_END(vnl_model_info, name),
                                           VNL_END(vnl_model_info, version),      VNL_END(vnl_model_info, type),
                                           VNL_END(vnl_model_info, display_name), VNL_END(vnl_model_info, description),
                                           VNL_END(vnl_model_info, is_locked),    VNL_END(vnl_model_info, is_deleted),
                                           VNL_END(vnl_model_info, is_released)};
};
template <>
struct FieldEnds<vnl_table_info> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_table_info, id),           VNL_END(vnl_table_info, model_id),
                                           VNL_END(vnl_table_info, name),         VNL_END(vnl_table_info, inner_name),
                                           VNL_END(vnl_table_info, display_name), VNL_END(vnl_table_info, description),
                                           VNL_END(vnl_table_info, version),      VNL_END(vnl_table_info, add_version),
                                           VNL_END(vnl_table_info, del_version),  VNL_END(vnl_table_info, is_deleted),
                                           VNL_END(vnl_table_info, folder_id)};
};
template <>
struct FieldEnds<vnl_column_info> {
    static constexpr std::size_t ends[] = {
        VNL_END(vnl_column_info, id),           VNL_END(vnl_column_info, table_id),
        VNL_END(vnl_column_info, name),         VNL_END(vnl_column_info, inner_name),
        VNL_END(vnl_column_info, data_type),    VNL_END(vnl_column_info, max_length),
        VNL_END(vnl_column_info, add_version),  VNL_END(vnl_column_info, del_version),
        VNL_END(vnl_column_info, is_deleted),   VNL_END(vnl_column_info, default_value),
        VNL_END(vnl_column_info, display_name), VNL_END(vnl_column_info, description)};
};
template <>
struct FieldEnds<vnl_folder_info> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_folder_info, id),        VNL_END(vnl_folder_info, model_id),
                                           VNL_END(vnl_folder_info, parent_id), VNL_END(vnl_folder_info, folder_type),
                                           VNL_END(vnl_folder_info, name),      VNL_END(vnl_folder_info, description)};
};
template <>
struct FieldEnds<vnl_step_info> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_step_info, kind), VNL_END(vnl_step_info, table),
                                           VNL_END(vnl_step_info, column), VNL_END(vnl_step_info, sql)};
};
template <>
struct FieldEnds<vnl_difference_info> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_difference_info, kind), VNL_END(vnl_difference_info, table),
                                           VNL_END(vnl_difference_info, column), VNL_END(vnl_difference_info, expected),
                                           VNL_END(vnl_difference_info, found)};
};
template <>
struct FieldEnds<vnl_change_info> {
    static constexpr std::size_t ends[] = {VNL_END(vnl_change_info, kind),
                                           VNL_END(vnl_change_info, table),
                                           VNL_END(vnl_change_info, table_inner_name),
                                           VNL_END(vnl_change_info, column),
                                           VNL_END(vnl_change_info, column_inner_name),
                                           VNL_END(vnl_change_info, detail)};
};
template <>
struct FieldEnds<vnl_instance_info> {
    static constexpr std::size_t ends[] = {
        VNL_END(vnl_instance_info, name),         VNL_END(vnl_instance_info, version),
        VNL_END(vnl_instance_info, type),         VNL_END(vnl_instance_info, description),
        VNL_END(vnl_instance_info, location),     VNL_END(vnl_instance_info, check_code),
        VNL_END(vnl_instance_info, project_guid), VNL_END(vnl_instance_info, vns_version),
        VNL_END(vnl_instance_info, is_encrypted)};
};

#undef VNL_END

// The bytes of the fields that size covers whole, struct_size included.
template <typename Struct>
std::size_t wholeFieldBytes(std::size_t size) {
    std::size_t covered = sizeof(std::size_t);
    for (std::size_t end : FieldEnds<Struct>::ends) {
        if (end <= size) covered = end;
    }
    return covered;
}

// True when size covers the field that ends at fieldEnd.
inline bool covers(std::size_t size, std::size_t fieldEnd) { return size >= fieldEnd; }

// The end of the required fields of each struct coming in: the name of a
// record that is made; nothing for an update.
template <typename Struct>
constexpr std::size_t requiredSize() {
    return FieldEnds<Struct>::ends[1];
}
template <>
constexpr std::size_t requiredSize<vnl_model>() {
    return FieldEnds<vnl_model>::ends[0];
}
template <>
constexpr std::size_t requiredSize<vnl_instance_info>() {
    return sizeof(std::size_t);
}

// Copies the fields in's struct_size covers into out (zeroed first); false
// when the size is below the required fields.
template <typename Struct>
bool readStruct(const Struct* in, Struct& out) {
    std::memset(&out, 0, sizeof out);
    if (in->struct_size < requiredSize<Struct>()) return false;
    std::memcpy(&out, in, wholeFieldBytes<Struct>(in->struct_size));
    return true;
}

// Writes full into the host's struct as far as its struct_size covers whole
// fields; refused (VNL_E_ARGUMENT) below the first field.
template <typename Struct>
int writeStruct(const Struct& full, Struct* out) {
    if (out == nullptr || out->struct_size < FieldEnds<Struct>::ends[0]) return VNL_E_ARGUMENT;
    const std::size_t hostSize = out->struct_size;
    std::memcpy(out, &full, wholeFieldBytes<Struct>(hostSize));
    out->struct_size = hostSize;
    return VNL_OK;
}

inline const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace vnl::capi
