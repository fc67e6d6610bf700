/*
 * Converts moments to local date-times through the system, and counts days between them on a plain
 * calendar. Day counts go through WallSeconds, so a day on which the clocks change still counts as
 * one from noon to noon.
 */
#include "core/local_time.h"

#include <cstdio>
#include <ctime>

namespace zk {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// A local date-time as seconds on a calendar without time zones, so that two
// of them subtract the way their wall clocks read.
std::int64_t WallSeconds(const LocalTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
         t.second;
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count to the year before, which puts the leap day last in its year.
  y -= m <= 2;
  // Division rounds towards 0; the shift by 399 makes it round down, so year -1 falls in era -1
  // with yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 =
  // 0.
  return era * 146097 + doe - 719468;
}

std::optional<LocalTime> ToLocalTime(std::int64_t secondsSince1970) {
  const auto t = static_cast<std::time_t>(secondsSince1970);
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return std::nullopt;
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalTime LocalTimeNow() {
  return ToLocalTime(std::time(nullptr)).value_or(LocalTime{});
}

std::int64_t WholeDaysBetween(const LocalTime& a, const LocalTime& b) {
  std::int64_t diff = WallSeconds(a) - WallSeconds(b);
  if (diff < 0) diff = -diff;
  // From 23:00 to 01:00 the next day is 7200 seconds, so 0 days.
  return diff / kSecondsPerDay;
}

std::int64_t WholeDaysBetween(const LocalTime& now, std::int64_t secondsSince1970) {
  const auto then = ToLocalTime(secondsSince1970);
  return then ? WholeDaysBetween(now, *then) : 0;
}

std::string DateText(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", t.year, t.month, t.day);
  return buf;
}

std::string DateText(std::int64_t secondsSince1970) {
  const auto t = ToLocalTime(secondsSince1970);
  return t ? DateText(*t) : std::string();
}

}  // namespace zk
