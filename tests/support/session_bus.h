// A private D-Bus session bus for one test, with a monitor that records
// every desktop notification sent on it.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/fakes.h"

namespace zk::test {

class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool ok() const { return !address_.empty(); }
  const std::string& address() const { return address_; }
  // Everything the monitor printed so far.
  std::string monitored() const;

 private:
  TempFolder folder_;
  std::string address_;
  pid_t daemon_ = -1;
  pid_t monitor_ = -1;
};

}  // namespace zk::test
