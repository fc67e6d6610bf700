// A private D-Bus session bus for one test, with a monitor that records
// every desktop notification sent on it.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// A notification server on the bus, serving on a thread of its own until
// destroyed. Silent: it takes every Notify call and never answers, as a hung
// one does. Answers: it answers each with an id (the one replaced, else a new
// one) and keeps what each call asked for.
class NotificationServer {
 public:
  enum class Mode { Silent, Answers };
  struct Call {
    std::string appName;
    guint32 replacesId = 0;
    std::string appIcon, title, body;
    std::string desktopEntry;  // the hint, "" without one
    guint32 id = 0;            // the answer (Answers only)
  };

  NotificationServer(const std::string& busAddress, Mode mode);
  ~NotificationServer();
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // Whether it owns org.freedesktop.Notifications on the bus.
  bool ok() const { return owned_; }
  // Notify calls received so far.
  int calls() const { return calls_; }
  std::vector<Call> received() const;
  // Announces that notification id closed (dismissed by the user).
  void close(guint32 id);

 private:
  void serve(const std::string& busAddress);
  static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant*, GDBusMethodInvocation* invocation, gpointer self);

  Mode mode_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::atomic<bool> owned_{false};
  std::atomic<int> calls_{0};
  mutable std::mutex mutex_;
  std::vector<Call> received_;                // under mutex_
  guint32 lastId_ = 0;                        // touched on the server's thread only
  std::vector<GDBusMethodInvocation*> held_;  // touched on the server's thread only
  std::thread thread_;
};

class SilentNotificationServer : public NotificationServer {
 public:
  explicit SilentNotificationServer(const std::string& busAddress)
      : NotificationServer(busAddress, Mode::Silent) {}
};

}  // namespace zk::test
