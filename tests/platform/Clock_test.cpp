#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "support/SystemProbe.h"

using namespace vnl::platform;

namespace {

std::string shiftedDate(int year, int month, int day, int days) {
    return formatLocalTime("%Y%m%d", localDateShifted(year, month, day, days));
}

// Runs the test body in another time zone and restores the old one.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        _hadOld = old != nullptr;
        if (_hadOld) _old = old;
        vnl::test::setEnvironment("TZ", zone);
    }
    ~TimeZone() {
        if (_hadOld) {
            vnl::test::setEnvironment("TZ", _old);
        } else {
            vnl::test::unsetEnvironment("TZ");
        }
        tzset();
    }

private:
    bool _hadOld = false;
    std::string _old;
};

}  // namespace

TEST(Clock, ShiftedDatesFollowTheCalendar) {
    struct Case {
        int year, month, day, days;
        const char* expected;
    };
    const Case cases[] = {
        {2024, 3, 1, -2, "20240228"}, {2024, 3, 1, -1, "20240229"},   {2023, 3, 1, -1, "20230228"},
        {2024, 2, 28, 1, "20240229"}, {2024, 12, 31, 1, "20250101"},  {2024, 1, 1, -1, "20231231"},
        {2024, 3, 1, 0, "20240301"},  {2024, 1, 31, 366, "20250131"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shiftedDate(c.year, c.month, c.day, c.days), c.expected)
            << c.year << "-" << c.month << "-" << c.day << " " << c.days;
    }
}

TEST(Clock, ShiftedDatesAcrossDaylightSavingSwitches) {
    TimeZone zone(vnl::test::newYorkTimeZone());
    EXPECT_EQ(shiftedDate(2024, 3, 9, 1), "20240310");
    EXPECT_EQ(shiftedDate(2024, 3, 11, -1), "20240310");
    EXPECT_EQ(shiftedDate(2024, 11, 2, 2), "20241104");
}

TEST(Clock, LocalNowAgreesWithTheCLibrary) {
    const std::time_t before = std::time(nullptr);
    const LocalTime now = localNow();
    const std::time_t after = std::time(nullptr);
    const std::string text = std::to_string(now.year * 10000 + now.month * 100 + now.day);
    EXPECT_TRUE(text == formatLocalTime("%Y%m%d", before) || text == formatLocalTime("%Y%m%d", after));
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
    EXPECT_GE(now.hour, 0);
    EXPECT_LE(now.hour, 23);
}

TEST(Clock, FormatLocalTime) {
    TimeZone zone("UTC");
    EXPECT_EQ(formatLocalTime("%Y-%m-%d %H:%M:%S", 0), "1970-01-01 00:00:00");
    EXPECT_EQ(formatLocalTime("", 0), "");
    const std::string longFormat(200, 'x');
    EXPECT_EQ(formatLocalTime((longFormat + "%Y").c_str(), 0), longFormat + "1970");
}
