#include "capi/Call.h"

#include "platform/CodePage.h"

namespace vnl::capi {
namespace {

thread_local std::string t_message;
// Set when t_message could not take the text: a fixed text to hand out.
thread_local const char* t_fixedMessage = nullptr;

// The library's messages are GBK; some carry text that is UTF-8 already
// (SQLite's messages, names and statements of a call of this interface).
// Text that is well-formed UTF-8 as a whole is kept as it is.
std::string messageAsUtf8(const std::string& text) {
    return vnl::platform::isUtf8(text) ? text : vnl::platform::gbkToUtf8(text);
}

}  // namespace

void setMessage(const char* utf8) noexcept {
    try {
        t_message.assign(utf8 != nullptr ? utf8 : "");
        t_fixedMessage = nullptr;
    } catch (...) {
        t_message.clear();
        t_fixedMessage = "out of memory";
    }
}

void setMessage(const std::string& utf8) noexcept { setMessage(utf8.c_str()); }

int fail(int code, const std::string& utf8) noexcept {
    setMessage(utf8);
    return code;
}

int answer(const VarnelSpace::ResultMsg& result) noexcept {
    try {
        setMessage(messageAsUtf8(result.message));
    } catch (...) {
        setMessage("out of memory");
    }
    return result.code;
}

int thrown(const char* gbkText) noexcept {
    try {
        setMessage(messageAsUtf8(gbkText != nullptr ? gbkText : ""));
    } catch (...) {
        setMessage("out of memory");
    }
    return VNL_E_EXCEPTION;
}

}  // namespace vnl::capi

extern "C" const char* vnl_last_message(void) {
    return vnl::capi::t_fixedMessage != nullptr ? vnl::capi::t_fixedMessage : vnl::capi::t_message.c_str();
}
