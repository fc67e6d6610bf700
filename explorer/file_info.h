// The details of one file or folder, and the day counts and dates the
// explorer shows.
#pragma once

#include <cstdint>
#include <string>

#include "app/ports.h"

namespace zk {

struct App;

struct TFileInfo {
  std::int64_t Size = 0;  // -1 for a folder
  std::string SizeText;   // "1.50 KB  /  1 500 bytes", or "dir"
  std::int64_t Time = 0;  // modification time, seconds since 1970
  std::string DateText;   // "yyyy.mm.dd" in local time
  std::string AgeText;    // "12 days"
};

// The details of the entry at path, symbolic links followed; an empty record
// when nothing is there.
TFileInfo GetFileInfo(const App& app, const std::string& path);

// Whole days between now and a time (seconds since 1970), both taken as
// local date-times; never negative (a time ahead counts the days until it).
std::int64_t WholeDaysBetween(const LocalTime& now, std::int64_t time);
// The local date of a time, "yyyy.mm.dd".
std::string DateText(std::int64_t time);

}  // namespace zk
