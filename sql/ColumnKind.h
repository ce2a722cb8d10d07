#pragma once

// The column kind codes (DataType) of catalogue columns and row cells, by
// name. Records crossing the public interface keep the int codes; the
// library names them with this enum wherever it decides by kind. The values
// are the public constants of VarnelSpace/KindCodes.h.

#include "VarnelSpace/KindCodes.h"

namespace vnl::sql {

enum class ColumnKind : int {
    Integer = VarnelSpace::ColumnKindCode::Integer,
    Text = VarnelSpace::ColumnKindCode::Text,
    Real = VarnelSpace::ColumnKindCode::Real,
    BlobOfKind4 = VarnelSpace::ColumnKindCode::BlobOfKind4,
    BlobOfKind5 = VarnelSpace::ColumnKindCode::BlobOfKind5,
    Blob = VarnelSpace::ColumnKindCode::Blob,
};

// The kind of a record's code; codes outside the list (-1: no kind) stay as they are.
constexpr ColumnKind kindOf(int dataType) { return static_cast<ColumnKind>(dataType); }
constexpr int codeOf(ColumnKind kind) { return static_cast<int>(kind); }

// Kinds 4 and 5 become blob columns in an instance database.
constexpr int asInstanceColumnCode(int dataType) {
    const ColumnKind kind = kindOf(dataType);
    return kind == ColumnKind::BlobOfKind4 || kind == ColumnKind::BlobOfKind5 ? codeOf(ColumnKind::Blob) : dataType;
}

}  // namespace vnl::sql
