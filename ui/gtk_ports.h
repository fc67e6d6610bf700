// The desktop side of the ports: GTK dialogs, GIO default handlers, desktop
// notifications over D-Bus, the clipboard, the clock, randomness and timers.
#pragma once

#include <gtkmm.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <random>

#include "core/ports.h"
#include "core/system_clock.h"
#include "ui/wayland_clipboard.h"

namespace zk {

class GtkDialogs : public Dialogs {
 public:
  explicit GtkDialogs(Gtk::Window& parent) : parent_(parent) {}
  std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override;
  std::optional<std::string> inputNumber(const std::string& purpose, const std::string& range,
                                         const std::string& initial) override;
  void messageBox(const std::string& text) override;
  bool confirm(const std::string& question) override;
  std::optional<Color> chooseColor(Color initial) override;
  std::optional<std::string> chooseFont(const std::string& family) override;
  std::optional<std::string> chooseFolder() override;
  std::optional<std::string> chooseFolderFrom(const std::string& start) override;

  // True while a modal dialog runs (its nested main loop lets timers tick).
  bool modal() const { return depth_ > 0; }

 private:
  struct Depth;
  std::optional<std::string> ask(const std::string& caption, const std::string& prompt,
                                 const std::string& initial, const std::string& purpose,
                                 const std::string& range);
  Gtk::Window& parent_;
  int depth_ = 0;
};

// Run as "zelkova --open-uri URI": starts the desktop's handler for URI in
// this small process and answers the exit status.
int OpenUriAndExit(const char* uri);

class GioDesktop : public Desktop {
 public:
  bool openUrl(const std::string& url) override;
  bool openPath(const std::string& path) override;
};

// Notifications through org.freedesktop.Notifications on the session bus.
// Without a bus or a notification server nothing shows and nothing fails;
// the call is asynchronous, so a slow server never holds up the window.
// Each names the program and its icon (through its launcher entry), and
// replaces the one before while that is still on show: a burst of captures
// shows one banner with the latest link. One call is on its way at a time;
// notes given meanwhile wait, the newest only.
class DbusNotifier : public Notifier {
 public:
  DbusNotifier();
  ~DbusNotifier() override;
  DbusNotifier(const DbusNotifier&) = delete;
  DbusNotifier& operator=(const DbusNotifier&) = delete;
  void notify(const std::string& title, const std::string& body, int timeoutMs) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The CLIPBOARD selection. The watch reads the text once per copy (GTK's
// owner-change, which X delivers through XFixes; a copy announced twice is
// read once), one read at a time: every read that comes back is handed over
// in order, and a change during a read is read once it is answered or timed
// out.
//
// On a Wayland desktop (WAYLAND_DISPLAY is set) whose compositor offers data
// control, the clipboard is watched and set through that instead: X
// learns of a Wayland program's copy only while an X window has the focus.
class GtkClipboardPort : public Clipboard {
 public:
  GtkClipboardPort();
  ~GtkClipboardPort() override;
  void requestText(std::function<void(const ClipboardContent&)> done) override;
  void watch(std::function<void(const ClipboardContent&)> changed) override;
  void setText(const std::string& text) override;

  struct Watch;

 private:
  void watchX11(std::function<void(const ClipboardContent&)> changed);
  WaylandClipboard* wayland();

  std::shared_ptr<Watch> watch_;
  std::unique_ptr<WaylandClipboard> wayland_;
  bool waylandTried_ = false;
  std::function<void(const ClipboardContent&)> changed_;
};

class StdRandom : public Random {
 public:
  void seed(std::uint32_t s) override { engine_.seed(s); }
  int next(int range) override;

 private:
  std::mt19937 engine_{12345};
};

// Event-loop timers; each calls its handler on the user-interface thread.
class GlibTimers : public Timers {
 public:
  void setHandler(Timer t, std::function<void()> fn) { handlers_[Slot(t)] = std::move(fn); }
  void start(Timer t, int intervalMs) override;
  void stop(Timer t) override;
  bool running(Timer t) const { return connections_[Slot(t)].connected(); }

 private:
  static std::size_t Slot(Timer t) { return static_cast<std::size_t>(t); }
  std::array<std::function<void()>, 3> handlers_;
  std::array<sigc::connection, 3> connections_;
};

// Each piece of work on a thread of its own; results come back through the
// default main context, which g_idle_add reaches safely from any thread, and
// run under the guard. Once the worker is gone (the window closed), results
// still on their way are dropped: they would reach a program that is no more.
class ThreadWorker : public Worker {
 public:
  ThreadWorker() : open_(std::make_shared<std::atomic<bool>>(true)) {}
  ~ThreadWorker() override { open_->store(false); }
  ThreadWorker(const ThreadWorker&) = delete;
  ThreadWorker& operator=(const ThreadWorker&) = delete;
  void run(std::function<void()> work, std::function<void()> done) override;
  void post(std::function<void()> fn) override;
  Poster poster() override;

 private:
  std::shared_ptr<std::atomic<bool>> open_;
};

}  // namespace zk
