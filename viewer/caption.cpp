#include "viewer/caption.h"

#include <glib.h>

#include <cstdio>

#include "explorer/listing.h"

namespace zk {
namespace {

constexpr const char* kSep = "    /    ";

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// days_from_civil), so the difference needs no time zone and no library.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t SecondsOf(const LocalTime& t) {
  return DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) *
             86400 +
         t.hour * 3600 + t.minute * 60 + t.second;
}

std::string Place(int index, int count) {
  return std::to_string(index + 1) + " of " + std::to_string(count) + " ";
}

}  // namespace

std::string DateText(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", t.year, t.month, t.day);
  return buf;
}

std::int64_t WholeDaysBetween(const LocalTime& a, const LocalTime& b) {
  std::int64_t d = SecondsOf(a) - SecondsOf(b);
  if (d < 0) d = -d;
  return d / 86400;
}

LocalTime LocalTimeOf(std::int64_t secondsSince1970) {
  LocalTime t;
  GDateTime* dt = g_date_time_new_from_unix_local(secondsSince1970);
  if (!dt) return t;
  t.year = g_date_time_get_year(dt);
  t.month = g_date_time_get_month(dt);
  t.day = g_date_time_get_day_of_month(dt);
  t.hour = g_date_time_get_hour(dt);
  t.minute = g_date_time_get_minute(dt);
  t.second = g_date_time_get_second(dt);
  g_date_time_unref(dt);
  return t;
}

std::string ViewerCaption(const CaptionFacts& f, const LocalTime& now) {
  return "  " + NameOf(f.path) + kSep + std::to_string(f.width) + "x" + std::to_string(f.height) +
         kSep + f.sizeText + kSep + DateText(f.fileTime) + "  =  " +
         std::to_string(WholeDaysBetween(now, f.fileTime)) + " days" + kSep +
         Place(f.index, f.count);
}

std::string UnreadableCaption(const std::string& path, const std::string& reason, int index,
                              int count) {
  std::string s = "  " + NameOf(path) + kSep + "cannot be read as an image";
  if (!reason.empty()) s += ": " + reason;
  if (index >= 0) s += kSep + Place(index, count);
  return s;
}

}  // namespace zk
