// Puts the process in UTC for the life of a test, so that dates in the
// files compare with fixed stamps; the zone before is put back after.
#pragma once

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zk::test {

class UtcZone {
 public:
  UtcZone() {
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~UtcZone() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  UtcZone(const UtcZone&) = delete;
  UtcZone& operator=(const UtcZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace zk::test
