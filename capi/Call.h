#pragma once

// How every entry point of the C interface runs: host text is UTF-8 and no
// statement is printed for the call's duration, the thread's last message is
// set by the call, and nothing thrown leaves it.

#include <exception>
#include <new>
#include <string>

#include "VarnelSpace/ResultMsg.h"
#include "VarnelSpace/vnl.h"
#include "platform/HostText.h"
#include "service/StatementEcho.h"

namespace vnl::capi {

// Sets the calling thread's last message (UTF-8). Never throws: when the
// text cannot be stored, a fixed text stands in.
void setMessage(const char* utf8) noexcept;
void setMessage(const std::string& utf8) noexcept;

// code with its message (UTF-8).
int fail(int code, const std::string& utf8) noexcept;
inline int refuse(const std::string& utf8) noexcept { return fail(VNL_REFUSED, utf8); }
inline int badArgument(const std::string& utf8) noexcept { return fail(VNL_E_ARGUMENT, utf8); }

// The library's result: its code, its message (GBK) as UTF-8.
int answer(const VarnelSpace::ResultMsg& result) noexcept;

// A C++ exception's text or a thrown text (GBK) as the message.
int thrown(const char* gbkText) noexcept;

template <typename Work>
int guarded(Work&& work) noexcept {
    setMessage("");
    try {
        vnl::platform::Utf8HostText utf8;
        vnl::service::QuietStatements quiet;
        return work();
    } catch (const std::bad_alloc&) {
        return fail(VNL_E_MEMORY, "out of memory");
    } catch (const std::exception& error) {
        return thrown(error.what());
    } catch (const char* text) {
        return thrown(text);
    } catch (...) {
        return fail(VNL_E_EXCEPTION, "unknown exception");
    }
}

// A void entry point (the frees): runs work, swallowing whatever it throws.
template <typename Work>
void guardedVoid(Work&& work) noexcept {
    (void)guarded([&] {
        work();
        return VNL_OK;
    });
}

}  // namespace vnl::capi
