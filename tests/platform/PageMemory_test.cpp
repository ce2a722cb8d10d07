#include "platform/PageMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/SystemProbe.h"

namespace {

// A range grown a few pages at a time, as queued text grows: the bytes stay,
// and where the system says what a range commits, that follows the size in
// use and the range grows where it lies.
TEST(PageMemory, GrowingKeepsTheBytesAndCommitsWhatIsInUse) {
    const std::size_t page = vnl::platform::wholePages(1);
    std::size_t size = vnl::platform::wholePages(1 << 20);
    auto* data = static_cast<unsigned char*>(vnl::platform::mapPages(size));
    ASSERT_NE(data, nullptr);
    std::memset(data, 1, size);
    const bool charged = vnl::test::committedBytesOfRange(data) >= 0;
    if (charged) {
        EXPECT_EQ(vnl::test::committedBytesOfRange(data), static_cast<std::int64_t>(size));
    }
    for (int step = 2; step <= 6; ++step) {
        const std::size_t larger = size + 3 * page;
        auto* grown = static_cast<unsigned char*>(vnl::platform::remapPages(data, size, larger));
        ASSERT_NE(grown, nullptr);
        if (charged) {
            EXPECT_EQ(grown, data) << "step " << step;
            EXPECT_EQ(vnl::test::committedBytesOfRange(grown), static_cast<std::int64_t>(larger)) << "step " << step;
        }
        EXPECT_EQ(grown[0], 1);
        EXPECT_EQ(grown[size - 1], step - 1);
        EXPECT_EQ(grown[size], 0);  // fresh pages are zero
        std::memset(grown + size, step, larger - size);
        data = grown;
        size = larger;
    }
    vnl::platform::unmapPages(data, size);
}

}  // namespace
