// The row queries write numbers without a stream per value; the texts must
// be the ones the string helpers give.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "VarnelSpace/StringHelper.h"
#include "instance/SqlText.h"

using VarnelSpace::StringHelper;

namespace {

TEST(NumberText, IntegersReadAsInt2StringWrites) {
    for (int value : {0, 1, -1, 7, 10, -10, 123456, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_EQ(vnl::instance::intText(value), StringHelper::int2String(value));
    }
}

TEST(NumberText, RealsReadAsDoubleTostringWrites) {
    const double special[] = {0.0, -0.0, 1.0, -1.0, 0.1, 2.5, 1e15, 1e16, 123456789012345.6, 1e-5, 1e-4, 1e21,
                              1.0 / 3, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::nan(""), -std::nan("")};
    for (double value : special) EXPECT_EQ(vnl::instance::doubleText(value), StringHelper::doubleTostring(value));
    // Arbitrary bit patterns cover every exponent and rounding case.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        ASSERT_EQ(vnl::instance::doubleText(value), StringHelper::doubleTostring(value)) << bits;
    }
}

}  // namespace
