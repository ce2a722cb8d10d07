// Blob cells of committed rows, and the blob handle.

#include <climits>

#include "capi/CachedSchema.h"
#include "capi/Call.h"
#include "capi/Handles.h"

using namespace vnl::capi;
using VarnelSpace::ResultMsg;

namespace {

// The blob column of a cached table, or the refusal (set as the message).
int blobColumn(vnl_instance* instance, const char* table, const char* column, int64_t row_id, const CachedTable*& named,
               const CachedColumn*& found) {
    if (row_id < 1 || row_id > INT_MAX) return badArgument("row_id outside 1.." + std::to_string(INT_MAX));
    named = findTable(instance->tables, table);
    if (named == nullptr) return refuse(missingTable(table));
    found = findColumn(*named, column);
    if (found == nullptr) return refuse(missingColumn(*named, column));
    if (!isBlobKind(found->kind)) return refuse("column \"" + found->name + "\" is not a blob column");
    return VNL_OK;
}

}  // namespace

extern "C" {

int vnl_instance_write_blob(vnl_instance* instance, const char* table, const char* column, int64_t row_id,
                            const double* values, size_t count) {
    return guarded([&] {
        if (instance == nullptr || table == nullptr || column == nullptr) {
            return badArgument("instance, table or column is NULL");
        }
        if (count > 0 && values == nullptr) return badArgument("values is NULL");
        if (count > static_cast<size_t>(INT_MAX / 8)) return badArgument("too many values for one cell");
        const CachedTable* cached = nullptr;
        const CachedColumn* found = nullptr;
        const int code = blobColumn(instance, table, column, row_id, cached, found);
        if (code != VNL_OK) return code;
        // The array is bound in place and only read.
        return answer(instance->manager->updateIBlobTableData(cached->name, found->name, const_cast<double*>(values),
                                                              static_cast<int>(count), static_cast<int>(row_id)));
    });
}

int vnl_instance_read_blob(vnl_instance* instance, const char* table, const char* column, int64_t row_id,
                           vnl_blob** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        if (instance == nullptr || table == nullptr || column == nullptr) {
            return badArgument("instance, table or column is NULL");
        }
        const CachedTable* cached = nullptr;
        const CachedColumn* found = nullptr;
        int code = blobColumn(instance, table, column, row_id, cached, found);
        if (code != VNL_OK) return code;
        double* values = nullptr;
        int count = 0;
        const ResultMsg read =
            instance->manager->getIBlobTableData(cached->name, found->name, static_cast<int>(row_id), values, count);
        auto blob = std::make_unique<vnl_blob>();
        blob->values.reset(values);
        blob->count = count > 0 ? static_cast<size_t>(count) : 0;
        code = answer(read);
        if (code == VNL_OK) *out = blob.release();
        return code;
    });
}

const double* vnl_blob_data(const vnl_blob* blob) { return blob != nullptr ? blob->values.get() : nullptr; }

size_t vnl_blob_count(const vnl_blob* blob) { return blob != nullptr ? blob->count : 0; }

void vnl_blob_free(vnl_blob* blob) {
    guardedVoid([&] { delete blob; });
}

}  // extern "C"
