#include "gnome/gnome_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/program_runner.h"

namespace zk::test {

namespace {

// How long mutter may take to come up on a machine busy with other work.
constexpr int kStartTimeoutMs = 30000;
constexpr int kCallTimeoutMs = 10000;

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

MutterSession& MutterSession::Get() {
  static MutterSession session;
  return session;
}

MutterSession::MutterSession() {
  start();
}

void MutterSession::start() {
  if (Sh("command -v mutter >/dev/null 2>&1 && echo yes").empty()) {
    why_ = "mutter is not installed (scripts/install-deps installs it)";
    return;
  }
  bus_ = std::make_unique<SessionBus>();
  if (!bus_->ok()) {
    why_ = "no private session bus (dbus-daemon)";
    return;
  }
  const std::string run = runtime_.path();
  const std::string envFile = run + "desktop-env";
  // The command mutter starts once it is up tells where its displays are,
  // then stays: mutter ends when its command does.
  const std::string report =
      "printf 'DISPLAY=%s\\nWAYLAND_DISPLAY=%s\\nXAUTHORITY=%s\\n' "
      "\"$DISPLAY\" \"$WAYLAND_DISPLAY\" \"$XAUTHORITY\" > " +
      Quoted(envFile + ".new") + " && mv " + Quoted(envFile + ".new") + " " + Quoted(envFile) +
      " && exec sleep 86400";
  mutter_ = ::fork();
  if (mutter_ == 0) {
    ::setpgid(0, 0);  // mutter, XWayland and the command end together
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    ::freopen((run + "mutter.log").c_str(), "w", stdout);
    ::freopen((run + "mutter.log").c_str(), "a", stderr);
    ::execlp("mutter", "mutter", "--headless", "--wayland", "--virtual-monitor", "1280x800", "--",
             "sh", "-c", report.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(mutter_, mutter_);
  std::map<std::string, std::string> found;
  const bool up = WaitFor(
      [&] {
        int status = 0;
        if (::waitpid(mutter_, &status, WNOHANG) == mutter_) {
          mutter_ = -1;
          return true;
        }
        std::istringstream lines(ReadFile(envFile));
        for (std::string line; std::getline(lines, line);) {
          const auto eq = line.find('=');
          if (eq != std::string::npos && eq + 1 < line.size())
            found[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return found.count("DISPLAY") && found.count("WAYLAND_DISPLAY");
      },
      kStartTimeoutMs);
  if (!up || mutter_ < 0) {
    const std::string log = ReadFile(run + "mutter.log");
    why_ = "mutter did not start: " + log.substr(log.size() > 800 ? log.size() - 800 : 0);
    return;
  }
  environment_ = {{"XDG_RUNTIME_DIR", run},
                  {"WAYLAND_DISPLAY", found["WAYLAND_DISPLAY"]},
                  {"DISPLAY", found["DISPLAY"]},
                  {"XAUTHORITY", found.count("XAUTHORITY") ? found["XAUTHORITY"] : ""},
                  {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                  {"XDG_DATA_HOME", scratch_.path() + "share"},
                  {"XDG_CONFIG_HOME", scratch_.path() + "config"},
                  {"LANG", "C.UTF-8"},
                  // No accessibility bus to outlive the test.
                  {"NO_AT_BRIDGE", "1"}};
  // The test's own commands (wl-copy, xdotool) reach the same desktop.
  for (const auto& [k, v] : environment_) ::setenv(k.c_str(), v.c_str(), 1);
  ::unsetenv("SWAYSOCK");

  if (!WaitFor([] { return Sh("xdpyinfo >/dev/null 2>&1 && echo up").size() > 0; },
               kStartTimeoutMs)) {
    why_ = "mutter's XWayland on " + found["DISPLAY"] + " never answered";
    return;
  }
  if (!giveTheSeatAKeyboard()) return;
}

// A headless mutter has no input devices, and a Wayland program without
// keyboard focus cannot take the clipboard. A remote desktop session adds a
// virtual keyboard for as long as this connection holds it.
bool MutterSession::giveTheSeatAKeyboard() {
  GError* err = nullptr;
  remote_ = g_dbus_connection_new_for_address_sync(
      bus_->address().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &err);
  auto fail = [&](const std::string& what) {
    why_ = "mutter's remote desktop gave no keyboard: " + what + ": " +
           (err ? err->message : "no answer");
    g_clear_error(&err);
    return false;
  };
  if (!remote_) return fail("no connection to the bus");
  GVariant* reply = nullptr;
  // Mutter takes its name on the bus a moment after its displays are up.
  WaitFor(
      [&] {
        g_clear_error(&err);
        reply = g_dbus_connection_call_sync(remote_, kRemoteDesktop,
                                            "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop,
                                            "CreateSession", nullptr, G_VARIANT_TYPE("(o)"),
                                            G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &err);
        return reply != nullptr;
      },
      kStartTimeoutMs);
  if (!reply) return fail("CreateSession");
  const char* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  const std::string session = path;
  g_variant_unref(reply);
  const std::string iface = std::string(kRemoteDesktop) + ".Session";
  auto call = [&](const char* method, GVariant* args) {
    GVariant* r = g_dbus_connection_call_sync(
        remote_, kRemoteDesktop, session.c_str(), iface.c_str(), method, args, nullptr,
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &err);
    if (r) g_variant_unref(r);
    return r != nullptr;
  };
  constexpr guint32 kShift = 0xffe1;
  if (!call("Start", nullptr)) return fail("Start");
  // A key pressed and released makes the keyboard a device of the seat.
  if (!call("NotifyKeyboardKeysym", g_variant_new("(ub)", kShift, TRUE)) ||
      !call("NotifyKeyboardKeysym", g_variant_new("(ub)", kShift, FALSE)))
    return fail("NotifyKeyboardKeysym");
  return true;
}

MutterSession::~MutterSession() {
  if (remote_) g_object_unref(remote_);
  if (mutter_ > 0) {
    ::kill(-mutter_, SIGTERM);
    if (!WaitFor([&] { return ::waitpid(mutter_, nullptr, WNOHANG) == mutter_; }, 5000)) {
      ::kill(-mutter_, SIGKILL);
      ::waitpid(mutter_, nullptr, 0);
    }
  }
  bus_.reset();
}

}  // namespace zk::test
