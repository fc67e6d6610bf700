#include "tools/import_dates.h"

#include "core/local_time.h"
#include "core/text.h"
#include "tools/netscape_import.h"

namespace zk {

bool ReadDateDigits(std::string_view digits, std::int64_t& value) {
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || value > 100'000'000'000'000'000) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

FileDate DateFromNumber(std::string_view text) {
  FileDate d;
  const std::string_view digits = TrimBlanks(text);
  if (digits.empty()) return d;
  std::int64_t v = 0;
  if (!ReadDateDigits(digits, v)) {
    d.unreadable = true;
    return d;
  }
  if (v == 0) return d;
  // Seconds reach 10^11 only in the year 5138, milliseconds 10^14 in 5138
  // too; anything from 1973 on is told apart by its size.
  std::int64_t seconds = v;
  if (v >= 100'000'000'000'000)
    seconds = v / 1'000'000;
  else if (v >= 100'000'000'000)
    seconds = v / 1'000;
  if (!StampFromUnixTime(seconds)) {
    d.unreadable = true;
    return d;
  }
  d.seconds = seconds;
  return d;
}

namespace {

// The local zone's offset from UTC at instant t: its wall clock less the
// instant. ToLocalTime reads the zone once per process (mktime would look at
// the zone file again every call).
std::optional<std::int64_t> OffsetAt(std::int64_t t) {
  const auto local = ToLocalTime(t);
  if (!local) return std::nullopt;
  const std::int64_t wall = DaysFromCivil(local->year, local->month, local->day) * 86400 +
                            local->hour * 3600 + local->minute * 60 + local->second;
  return wall - t;
}

}  // namespace

std::optional<std::string> StampFromUnixTime(std::int64_t seconds) {
  // Two-digit years: 70..99 are read back as 19xx, 00..69 as 20xx.
  constexpr std::int64_t kYear2070 = 3155760000;
  if (seconds <= 0 || seconds >= kYear2070) return std::nullopt;
  const auto t = ToLocalTime(seconds);
  if (!t) return std::nullopt;
  return DateStamp(*t);
}

std::optional<std::int64_t> UnixTimeFromStamp(std::string_view stamp) {
  // "yy.mm.dd hh:mm:ss": digits at fixed places.
  if (stamp.size() != 17) return std::nullopt;
  int v[6];
  for (int k = 0; k < 6; ++k) {
    const char a = stamp[k * 3], b = stamp[k * 3 + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    if (k < 5 && stamp[k * 3 + 2] != (k < 2 ? '.' : k == 2 ? ' ' : ':')) return std::nullopt;
    v[k] = (a - '0') * 10 + (b - '0');
  }
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 60)
    return std::nullopt;
  const int year = v[0] < 70 ? 2000 + v[0] : 1900 + v[0];
  // The wall-clock time read as if it were UTC, then moved by the zone's
  // offset at that instant; a second look settles a change of offset in
  // between (summer time starting or ending).
  const std::int64_t wall =
      DaysFromCivil(year, v[1], v[2]) * 86400 + v[3] * 3600 + v[4] * 60 + v[5];
  const auto first = OffsetAt(wall);
  if (!first) return std::nullopt;
  std::int64_t t = wall - *first;
  const auto second = OffsetAt(t);
  if (!second) return std::nullopt;
  if (*second != *first) {
    const std::int64_t other = wall - *second;
    if (OffsetAt(other) == second) t = other;
  }
  return t;
}

}  // namespace zk
