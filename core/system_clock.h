// The clock port over the system's clocks: the local time of the time zone
// set for the process, and a monotonic millisecond count that no change of
// the wall clock moves. The window and the companion command both keep one.
#pragma once

#include <cstdint>

#include "core/ports.h"

namespace zk {

class SystemClock : public Clock {
 public:
  LocalTime now() const override;
  std::int64_t monotonicMs() const override;
};

}  // namespace zk
