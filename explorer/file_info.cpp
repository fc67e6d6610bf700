#include "explorer/file_info.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "app/app.h"
#include "explorer/file_types.h"

namespace zk {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// A local date-time as seconds on a calendar without time zones, so that two
// of them subtract the way their wall clocks read.
std::int64_t WallSeconds(const LocalTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
         t.second;
}

bool ToLocal(std::int64_t time, std::tm& out) {
  const std::time_t tt = static_cast<std::time_t>(time);
  return ::localtime_r(&tt, &out) != nullptr;
}

}  // namespace

std::int64_t WholeDaysBetween(const LocalTime& now, std::int64_t time) {
  std::tm tm{};
  if (!ToLocal(time, tm)) return 0;
  const LocalTime then{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  std::int64_t diff = WallSeconds(now) - WallSeconds(then);
  if (diff < 0) diff = -diff;
  return diff / kSecondsPerDay;
}

std::string DateText(std::int64_t time) {
  std::tm tm{};
  if (!ToLocal(time, tm)) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

TFileInfo GetFileInfo(const App& app, const std::string& path) {
  TFileInfo info;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return info;
  if (S_ISDIR(st.st_mode)) {
    info.Size = -1;
    info.SizeText = "dir";
  } else {
    info.Size = static_cast<std::int64_t>(st.st_size);
    info.SizeText = FormatSizeShort(info.Size) + "  /  " + FormatSizeBytes(info.Size);
  }
  info.Time = static_cast<std::int64_t>(st.st_mtime);
  info.DateText = DateText(info.Time);
  info.AgeText = std::to_string(WholeDaysBetween(app.clock.now(), info.Time)) + " days";
  return info;
}

}  // namespace zk
