/*
 * Checks day counts between calendar dates and the reading of a moment, in seconds since 1970, as
 * local date and time. Moments depend on the time zone of the process: one test builds its moment
 * with mktime in whatever zone is set, another switches to UTC first and then moves the zone
 * itself.
 */
#include "core/local_time.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "tools/utc_zone.h"

namespace zk {
namespace {

const LocalTime kNow{2024, 5, 5, 9, 3, 7};

TEST(LocalTime, DaysFromCivil) {
  struct Case {
    int year, month, day;
    // Counted from 1970-01-01, so earlier dates are negative.
    std::int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},      {1969, 12, 31, -1},    {2000, 3, 1, 11017},
      {2024, 2, 29, 19782}, {1600, 1, 1, -135140},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month;
}

TEST(LocalTime, WholeDaysBetweenTwoDateTimes) {
  struct Case {
    LocalTime then;
    std::int64_t days;
  };
  // Part days are dropped and the sign is too: 7 May at 10:00 is two days and 57 minutes ahead,
  // and gives 2. From 28 February 2024 it is 2 days to 1 March and 65 more to 5 May, 67 in all.
  const Case cases[] = {
      {{2024, 5, 5, 9, 3, 7}, 0},
      {{2024, 5, 4, 9, 3, 8}, 0},  // one second short of a day
      {{2024, 5, 4, 9, 3, 7}, 1},
      {{2024, 2, 28, 9, 3, 7}, 67},  // over 29 February
      {{2023, 5, 5, 9, 3, 7}, 366},
      {{2024, 5, 7, 10, 0, 0}, 2},  // in the future: days until then
      {{1969, 12, 31, 0, 0, 0}, 19849},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeDaysBetween(kNow, c.then), c.days) << DateText(c.then);
}

TEST(LocalTime, WholeDaysBetweenNowAndAMomentCountBothWays) {
  std::tm tm{};
  tm.tm_year = 124;
  tm.tm_mon = 0;
  tm.tm_mday = 10;
  tm.tm_hour = 12;
  // Lets mktime decide whether summer time applies.
  tm.tm_isdst = -1;
  const std::int64_t t = std::mktime(&tm);
  EXPECT_EQ(WholeDaysBetween({2024, 1, 20, 11, 59, 59}, t), 9);
  EXPECT_EQ(WholeDaysBetween({2024, 1, 20, 12, 0, 0}, t), 10);
  EXPECT_EQ(WholeDaysBetween({2024, 1, 5, 12, 0, 0}, t), 5);
}

TEST(LocalTime, AMomentReadInTheZone) {
  test::UtcZone utc;
  // 1970 had 365 days, so 86400 * 365 is the first second of 1971.
  const auto t = ToLocalTime(86400 * 365 + 3600 * 13 + 60 * 2 + 3);
  ASSERT_TRUE(t);
  EXPECT_EQ(DateText(*t), "1971.01.01");
  EXPECT_EQ((std::array{t->hour, t->minute, t->second}), (std::array{13, 2, 3}));
  EXPECT_EQ(DateText(86400 * 365 - 1), "1970.12.31");
  EXPECT_EQ(WholeDaysBetween({1971, 1, 3, 0, 0, 0}, 86400 * 365), 2);
  // 14 hours east of UTC the same moment is a day later.
  ::setenv("TZ", "XYZ-14", 1);
  ::tzset();
  // POSIX counts zones west of UTC as positive, so XYZ-14 lies east and 23:59:59 becomes 13:59:59
  // the next day.
  EXPECT_EQ(DateText(86400 * 365 - 1), "1971.01.01");
}

TEST(LocalTime, AMomentWithoutALocalTimeHasNoDate) {
  // Far beyond any year the system's calendar holds.
  const std::int64_t never = INT64_MAX;
  EXPECT_FALSE(ToLocalTime(never));
  EXPECT_EQ(DateText(never), "");
  EXPECT_EQ(WholeDaysBetween(kNow, never), 0);
}

}  // namespace
}  // namespace zk
