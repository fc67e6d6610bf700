// A Wayland desktop for the tests: a headless sway compositor with XWayland,
// in a private runtime folder, with a private session bus and a recorder as
// the desktop's handler for web links. Programs started by the tests reach
// it through the environment this sets in the test process.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "support/fakes.h"
#include "support/session_bus.h"

namespace zk::test {

// One window of sway's tree.
struct SwayWindow {
  std::string name;
  std::string appId;  // empty for an X11 window
  std::string shell;  // "xdg_shell" or "xwayland"
  Rect rect;          // the window's own area, in output pixels
  bool focused = false;
  bool floating = false;
};

// A screenshot of the whole output.
class Shot {
 public:
  explicit Shot(const std::string& pngPath);
  ~Shot();
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return pixels_ != nullptr; }
  Color at(int x, int y) const;

 private:
  void* pixbuf_ = nullptr;  // a GdkPixbuf
  const unsigned char* pixels_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0, channels_ = 0;
};

class SwaySession {
 public:
  // Started once for the whole test run, on first use.
  static SwaySession& Get();
  ~SwaySession();

  bool ok() const { return why_.empty(); }
  // Why the desktop is not there.
  const std::string& why() const { return why_; }

  // Everything a program needs to run on this desktop (WAYLAND_DISPLAY,
  // DISPLAY of XWayland, the bus, the recorder as link handler).
  const std::map<std::string, std::string>& environment() const { return environment_; }
  // What the recorder was handed, one line each.
  std::string opened() const;
  const SessionBus& bus() const { return *bus_; }

  // swaymsg with the given arguments; its output.
  std::string msg(const std::string& args) const;
  std::vector<SwayWindow> windows() const;
  // The window of that name or app id, if it is in the tree.
  bool find(const std::string& name, SwayWindow& out) const;
  // A native Wayland terminal (foot); its pid.
  pid_t startTerminal();
  void stopTerminal(pid_t pid);
  bool shoot(const std::string& pngPath) const;
  const std::string& scratch() const { return scratch_.path(); }

 private:
  SwaySession();
  void start();

  std::string why_;
  TempFolder runtime_;
  TempFolder scratch_;
  std::map<std::string, std::string> environment_;
  std::unique_ptr<SessionBus> bus_;
  pid_t sway_ = -1;
};

}  // namespace zk::test
