#include "platform/FileTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "support/SystemProbe.h"

namespace {

struct ZoneCase {
    const char* zone;  // TZ
    vnl::platform::LocalTime local;
    std::time_t utc;
};

// Local times of a zone and the UTC moments they are, each under the
// daylight-saving rule of its own year: New York kept daylight time from the
// first Sunday in April to the last Sunday in October until 2006, from the
// second Sunday in March to the first Sunday in November since 2007.
const ZoneCase kCases[] = {
    {"America/New_York", {2005, 3, 20, 12, 0, 0, 0}, 1111338000},  // standard time in 2005, daylight time now
    {"America/New_York", {2005, 4, 3, 1, 59, 58, 0}, 1112511598},  // the last moment of standard time
    {"America/New_York", {2005, 4, 3, 3, 0, 0, 0}, 1112511600},    // the first of daylight time
    {"America/New_York", {2005, 7, 1, 12, 0, 0, 0}, 1120233600},
    {"America/New_York", {2005, 10, 31, 12, 0, 0, 0}, 1130778000},  // standard time in 2005, daylight time now
    {"America/New_York", {2024, 1, 15, 12, 0, 0, 0}, 1705338000},
    {"America/New_York", {2024, 3, 20, 12, 0, 0, 0}, 1710950400},
    {"Asia/Shanghai", {2005, 7, 1, 12, 0, 0, 0}, 1120190400},
    {"Asia/Shanghai", {2024, 12, 31, 23, 59, 58, 0}, 1735660798},
};

// Runs under each zone of kCases as its own test (tests/CMakeLists.txt sets
// TZ for it), since Windows reads the zone once, as the process starts.
TEST(FileTimesInZone, LocalTimesUseTheRuleOfTheirOwnYear) {
    const char* zone = std::getenv("TZ");
    int checked = 0;
    std::ofstream("f.txt") << "x";
    for (const ZoneCase& c : kCases) {
        if (zone == nullptr || std::string(zone) != c.zone) continue;
        ++checked;
        std::uint32_t dosTime = 0;
        ASSERT_TRUE(vnl::platform::packDosDateTime(c.local, dosTime));
        ASSERT_TRUE(vnl::platform::setFileDosDateTime("f.txt", dosTime)) << c.utc;
        vnl::test::FileTimes times;
        ASSERT_TRUE(vnl::test::fileTimes("f.txt", times));
        EXPECT_EQ(times.writeSeconds, c.utc)
            << "setting " << c.local.year << "-" << c.local.month << "-" << c.local.day;

        ASSERT_TRUE(vnl::test::setFileTimes("f.txt", c.utc, 0));
        std::uint32_t readBack = 0;
        ASSERT_TRUE(vnl::platform::fileDosDateTime("f.txt", readBack));
        EXPECT_EQ(readBack, dosTime) << "reading " << c.utc;
    }
    if (checked == 0) GTEST_SKIP() << "runs with TZ set to a zone of its table, as tests/CMakeLists.txt starts it";
}

}  // namespace
