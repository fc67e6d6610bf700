// A GNOME desktop for the tests: a headless mutter (the compositor of GNOME)
// with XWayland, in a private runtime folder, with a private session bus.
// Mutter's remote desktop gives its seat a keyboard, as a user's session
// has, so that native Wayland programs can take the clipboard. Programs
// started by the tests reach it through the environment this sets in the
// test process.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>

#include "support/fakes.h"
#include "support/session_bus.h"

namespace zk::test {

class MutterSession {
 public:
  // Started once for the whole test run, on first use.
  static MutterSession& Get();
  ~MutterSession();

  bool ok() const { return why_.empty(); }
  // Why the desktop is not there.
  const std::string& why() const { return why_; }
  // Everything a program needs to run on this desktop (WAYLAND_DISPLAY,
  // DISPLAY and XAUTHORITY of XWayland, the bus).
  const std::map<std::string, std::string>& environment() const { return environment_; }
  const std::string& scratch() const { return scratch_.path(); }
  const SessionBus& bus() const { return *bus_; }

 private:
  MutterSession();
  void start();
  bool giveTheSeatAKeyboard();

  std::string why_;
  TempFolder runtime_;
  TempFolder scratch_;
  std::map<std::string, std::string> environment_;
  std::unique_ptr<SessionBus> bus_;
  GDBusConnection* remote_ = nullptr;  // holds the remote desktop session
  pid_t mutter_ = -1;                  // and its process group
};

}  // namespace zk::test
