// A private D-Bus session bus for one test, with a monitor that records
// every desktop notification sent on it.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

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

// A notification server that takes every Notify call and never answers, as
// a hung one does. It serves on a thread of its own until destroyed.
class SilentNotificationServer {
 public:
  explicit SilentNotificationServer(const std::string& busAddress);
  ~SilentNotificationServer();
  SilentNotificationServer(const SilentNotificationServer&) = delete;
  SilentNotificationServer& operator=(const SilentNotificationServer&) = delete;

  // Whether it owns org.freedesktop.Notifications on the bus.
  bool ok() const { return owned_; }
  // Notify calls received so far, none of them answered.
  int calls() const { return calls_; }

 private:
  void serve(const std::string& busAddress);
  static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant*, GDBusMethodInvocation* invocation, gpointer self);

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::atomic<bool> owned_{false};
  std::atomic<int> calls_{0};
  std::vector<GDBusMethodInvocation*> held_;  // touched on the server's thread only
  std::thread thread_;
};

}  // namespace zk::test
