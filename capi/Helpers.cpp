// The helpers with a meaning of their own: GBK and UTF-8 conversion, the
// path mapping, the disk check.

#include <cstring>
#include <optional>
#include <string>

#include "VarnelSpace/DiskHelper.h"
#include "capi/Call.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"

using namespace vnl::capi;

namespace {

// text with its NUL into the host's buffer when it fits.
int copyOut(const std::string& text, char* buffer, size_t size, size_t* needed) {
    if (needed != nullptr) *needed = text.size() + 1;
    if (buffer == nullptr || size < text.size() + 1)
        return refuse("the buffer holds " + std::to_string(size) + " bytes, the text needs " +
                      std::to_string(text.size() + 1));
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return VNL_OK;
}

}  // namespace

extern "C" {

int vnl_text_gbk_to_utf8(const char* gbk, char* buffer, size_t size, size_t* needed) {
    return guarded([&] {
        if (gbk == nullptr) return badArgument("text is NULL");
        return copyOut(vnl::platform::gbkToUtf8(gbk), buffer, size, needed);
    });
}

int vnl_text_utf8_to_gbk(const char* utf8, char* buffer, size_t size, size_t* needed) {
    return guarded([&] {
        if (utf8 == nullptr) return badArgument("text is NULL");
        return copyOut(vnl::platform::utf8ToGbk(utf8), buffer, size, needed);
    });
}

int vnl_path_native(const char* path, char* buffer, size_t size, size_t* needed) {
    return guarded([&] {
        if (path == nullptr) return badArgument("path is NULL");
        const std::optional<std::string> native = vnl::platform::nativePath(path);
        if (!native) return refuse("the path names a network share or device this system cannot reach");
        return copyOut(*native, buffer, size, needed);
    });
}

int vnl_disk_check(const char* path, double needed_k) {
    return guarded([&] {
        if (path == nullptr) return badArgument("path is NULL");
        return answer(VarnelSpace::DiskHelper::isDiskEnough(path, needed_k));
    });
}

int vnl_disk_free_space(const char* drive, double* free_k) {
    return guarded([&] {
        if (drive == nullptr || free_k == nullptr) return badArgument("drive or free_k is NULL");
        *free_k = VarnelSpace::DiskHelper::getDiskFreeSpaceK(drive);
        return VNL_OK;
    });
}

}  // extern "C"
