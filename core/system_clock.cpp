/*
 * Local time comes from LocalTimeNow; milliseconds come from steady_clock, so only differences
 * between two readings mean anything.
 */
#include "core/system_clock.h"

#include <chrono>

#include "core/local_time.h"

namespace zk {

LocalTime SystemClock::now() const {
  return LocalTimeNow();
}

std::int64_t SystemClock::monotonicMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zk
