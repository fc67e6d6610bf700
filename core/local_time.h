// Local date-times: a moment as the wall clock here reads it, and the dates
// and day counts made of them, on the proleptic Gregorian calendar without
// time zones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/ports.h"

namespace zk {

// Days from 1970-01-01 to a date (Howard Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

// A moment (seconds since 1970-01-01 00:00 UTC) in the local time zone;
// nothing where the system cannot say.
std::optional<LocalTime> ToLocalTime(std::int64_t secondsSince1970);
// Now, in the local time zone.
LocalTime LocalTimeNow();

// Whole days between two local date-times, never negative: the difference
// of their wall clocks with the fraction of a day dropped.
std::int64_t WholeDaysBetween(const LocalTime& a, const LocalTime& b);
// The same between now and a moment taken as a local date-time; 0 when it
// has none.
std::int64_t WholeDaysBetween(const LocalTime& now, std::int64_t secondsSince1970);

// "yyyy.mm.dd".
std::string DateText(const LocalTime& t);
// The local date of a moment; empty when it has none.
std::string DateText(std::int64_t secondsSince1970);

}  // namespace zk
