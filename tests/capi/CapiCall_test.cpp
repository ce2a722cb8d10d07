// Every entry point runs through guarded: nothing thrown leaves it, and the
// thrown text becomes the thread's message in UTF-8.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "capi/Call.h"

namespace {

TEST(CapiCall, EverythingThrownBecomesACodeAndAMessage) {
    struct Case {
        const char* what;
        int (*work)();
        int code;
        std::string message;
    };
    const Case cases[] = {
        // The blob query's constant text, thrown as GBK narrow text.
        {"thrown text", []() -> int { throw "Bolb \xCA\xFD\xBE\xDD"; }, VNL_E_EXCEPTION,
         "Bolb \xE6\x95\xB0\xE6\x8D\xAE"},
        {"std::exception", []() -> int { throw std::runtime_error("broken"); }, VNL_E_EXCEPTION, "broken"},
        {"bad_alloc", []() -> int { throw std::bad_alloc(); }, VNL_E_MEMORY, "out of memory"},
        {"anything else", []() -> int { throw 42; }, VNL_E_EXCEPTION, "unknown exception"},
        {"null text", []() -> int { throw static_cast<const char*>(nullptr); }, VNL_E_EXCEPTION, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vnl::capi::guarded(c.work), c.code) << c.what;
        EXPECT_EQ(std::string(vnl_last_message()), c.message) << c.what;
    }
}

TEST(CapiCall, LibraryMessagesArriveAsUtf8) {
    // GBK text is converted; text already UTF-8 as a whole (SQLite's, names
    // of this interface) is kept as it is.
    EXPECT_EQ(vnl::capi::answer(VarnelSpace::ResultMsg{1, "\xB1\xC3"}), 1);
    EXPECT_STREQ(vnl_last_message(), "\xE6\xB3\xB5");
    EXPECT_EQ(vnl::capi::answer(VarnelSpace::ResultMsg{19, "no such column: \xF0\x9F\x98\x80"}), 19);
    EXPECT_STREQ(vnl_last_message(), "no such column: \xF0\x9F\x98\x80");
    EXPECT_EQ(vnl::capi::guarded([] { return VNL_OK; }), VNL_OK);
    EXPECT_STREQ(vnl_last_message(), "");
}

}  // namespace
