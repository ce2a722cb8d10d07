// The service handle and the interface's version.

#include "capi/Call.h"
#include "capi/Handles.h"

using namespace vnl::capi;

extern "C" {

int vnl_api_version(void) { return (VNL_API_VERSION_MAJOR << 16) | VNL_API_VERSION_MINOR; }

int vnl_service_create(vnl_service** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        auto made = std::make_unique<vnl_service>();
        made->service = std::make_shared<VarnelSpace::VNLService>();
        const int code = answer(made->service->initial());
        if (code == VNL_OK) *out = made.release();
        return code;
    });
}

void vnl_service_free(vnl_service* service) {
    guardedVoid([&] { delete service; });
}

}  // extern "C"
