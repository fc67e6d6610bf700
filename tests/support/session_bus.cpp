/*
 * Runs a dbus-daemon and a dbus-monitor as processes of their own and serves a desktop
 * notification object on that bus from a background thread. The bus comes up first and its address
 * goes to the server, which connects, exports the object and claims the name before its
 * constructor returns. Calls then arrive on the server's thread, where they are held or answered
 * according to the mode. The test's thread sees them through a mutex-guarded list and atomic
 * counters.
 */
#include "support/session_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "support/program_runner.h"

namespace zk::test {

SessionBus::SessionBus() {
  // With --fork the daemon goes to the background once it is up, so the shell command returns with
  // two lines, the address and then the pid.
  const std::string out =
      Sh("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null");
  const auto nl = out.find('\n');
  // No newline means the daemon did not start: address_ stays empty, ok() is false and no monitor
  // is launched.
  if (nl == std::string::npos) return;
  address_ = out.substr(0, nl);
  // An output of "unix:path=/tmp/x\n4242\n" gives the address up to the newline and 4242 as the
  // pid.
  daemon_ = static_cast<pid_t>(std::atoi(out.c_str() + nl + 1));
  const std::string log = folder_.path() + "monitor.log";
  monitor_ = ::fork();
  // The child becomes the monitor with its stdout in the log. If the exec fails it must leave
  // through _exit, or a second copy of the test would run on.
  if (monitor_ == 0) {
    ::freopen(log.c_str(), "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execlp("dbus-monitor", "dbus-monitor", "--address", address_.c_str(),
             "interface='org.freedesktop.Notifications',member='Notify'",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Give the monitor time to subscribe before anything is sent.
  WaitFor([&] { return !ReadFile(log).empty(); }, 3000);
}

SessionBus::~SessionBus() {
  for (pid_t pid : {monitor_, daemon_}) {
    // Both pids start at -1, and kill() with -1 or 0 would signal whole groups of processes, the
    // test's own among them.
    if (pid <= 0) continue;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, WNOHANG);
  }
}

std::string SessionBus::monitored() const {
  return ReadFile(folder_.path() + "monitor.log");
}

namespace {

// The "in" arguments spell (susssasa{sv}i), the layout OnCall unpacks, so the two must change
// together. GDBus turns down a call of another shape before it reaches OnCall.
constexpr const char* kNotificationsXml =
    "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
    "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method></interface></node>";

}  // namespace

// Blocks until serve() is done, so ok() has its final value when the constructor returns, and
// busAddress, captured by reference, is still alive while the thread reads it.
NotificationServer::NotificationServer(const std::string& busAddress, Mode mode) : mode_(mode) {
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<void> ready;
  thread_ = std::thread([&] {
    // GDBus delivers an object's calls to the context that is the thread's default at
    // registration, so this has to come before serve().
    g_main_context_push_thread_default(context_);
    serve(busAddress);
    ready.set_value();
    g_main_loop_run(loop_);
    // Answer what is held, so that nothing is left pending at the end.
    for (GDBusMethodInvocation* call : held_)
      g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.Failed", "");
    held_.clear();
    g_main_context_pop_thread_default(context_);
  });
  ready.get_future().wait();
}

void NotificationServer::serve(const std::string& busAddress) {
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      busAddress.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!bus) return;
  bus_ = bus;
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kNotificationsXml, nullptr);
  static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so a client that sees the name taken
  // already finds something to call.
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0],
                                    &vtable, this, nullptr, nullptr);
  g_dbus_node_info_unref(info);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (reply) {
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    // If another connection holds the name the answer is 3 and owned_ stays false, as it does when
    // there is no reply within two seconds.
    owned_ = result == 1;  // the primary owner
    g_variant_unref(reply);
  }
  // The connection lives as long as the test process; the bus goes first.
}

void NotificationServer::OnCall(GDBusConnection*, const char*, const char*, const char*,
                                const char*, GVariant* parameters,
                                GDBusMethodInvocation* invocation, gpointer self) {
  auto* server = static_cast<NotificationServer*>(self);
  if (server->mode_ == Mode::Silent) {
    server->held_.push_back(invocation);
    ++server->calls_;
    return;
  }
  Call call;
  const char *appName = nullptr, *appIcon = nullptr, *title = nullptr, *body = nullptr;
  GVariant* hints = nullptr;
  // The & formats lend pointers into parameters, hence the copies into strings below. The @ format
  // hands over a reference to hints, which is dropped after the lookup.
  g_variant_get(parameters, "(&su&s&s&s^a&s@a{sv}i)", &appName, &call.replacesId, &appIcon, &title,
                &body, nullptr, &hints, nullptr);
  call.appName = appName;
  call.appIcon = appIcon;
  call.title = title;
  call.body = body;
  const char* entry = nullptr;
  if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) call.desktopEntry = entry;
  g_variant_unref(hints);
  // The first new notification gets 1; one replacing 1 keeps 1 and leaves the counter alone, so
  // the next new one gets 2.
  call.id = call.replacesId ? call.replacesId : ++server->lastId_;
  {
    std::lock_guard<std::mutex> lock(server->mutex_);
    server->received_.push_back(call);
  }
  // Counted after the record is stored, so a test that sees the count rise, or a client that has
  // its answer, finds the call in received().
  ++server->calls_;
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", call.id));
}

std::vector<NotificationServer::Call> NotificationServer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void NotificationServer::close(guint32 id) {
  if (!bus_) return;
  // No destination means a broadcast to whoever subscribed. The flush then blocks until the signal
  // has left this process.
  g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "NotificationClosed",
                                g_variant_new("(uu)", id, 2u /* dismissed */), nullptr);
  g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
}

NotificationServer::~NotificationServer() {
  // The thread uses the loop and the context until it ends, so it is joined before either is
  // released.
  g_main_loop_quit(loop_);
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

}  // namespace zk::test
