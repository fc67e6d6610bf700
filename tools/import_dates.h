// The dates of an imported bookmark: a date number as a bookmark file gives
// it, and the "yy.mm.dd hh:mm:ss" stamp a bookmark line keeps, in local time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

// A date as a bookmark file gives it.
struct FileDate {
  std::optional<std::int64_t> seconds;  // since 1970; nothing when absent or unreadable
  bool unreadable = false;              // present, but no date the stamp can hold
};

// A date number of a bookmark file: seconds, milliseconds or microseconds
// since 1970, told apart by size. Empty or "0" is no date.
FileDate DateFromNumber(std::string_view digits);

// A date's whole number: only the digits 0-9, at most 10^20; false for
// anything else.
bool ReadDateDigits(std::string_view digits, std::int64_t& value);

// A date stamp "yy.mm.dd hh:mm:ss" in local time for seconds since 1970, and
// back. The stamp has two-digit years, read as 1970..2069; nothing for a time
// outside them or a text that is no stamp. The time zone is read once per
// process, not per call.
std::optional<std::string> StampFromUnixTime(std::int64_t seconds);
std::optional<std::int64_t> UnixTimeFromStamp(std::string_view stamp);

}  // namespace zk
