// The clipboard of a Wayland session, watched through the compositor's
// data-control protocol (ext_data_control_manager_v1, or the older
// zwlr_data_control_manager_v1). An X11 program sees the clipboard of a
// Wayland desktop only while one of its own windows has the focus; through
// data control every copy is seen, whatever window has the focus.
//
// The connection to the compositor is a second one, beside the window's X11
// connection, and its events are read on the GLib main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ports.h"

namespace zk {

// The most bytes read of one clipboard text; anything longer is answered
// cut short, marked incomplete.
inline constexpr std::size_t kMaxClipboardReadBytes = 16u << 20;

class WaylandClipboard {
 public:
  using Answer = std::function<void(const ClipboardContent&)>;

  // A watcher when WAYLAND_DISPLAY names a compositor that offers data
  // control and a seat; nothing otherwise (an X11 desktop, or GNOME).
  static std::unique_ptr<WaylandClipboard> Connect();
  ~WaylandClipboard();
  WaylandClipboard(const WaylandClipboard&) = delete;
  WaylandClipboard& operator=(const WaylandClipboard&) = delete;

  // False once the compositor closed the connection.
  bool alive() const;
  // Runs when the connection is lost, once.
  void onLost(std::function<void()> lost);

  // From now on, changed runs once for what the clipboard holds now and
  // once for every later selection, in the order they were made. Each
  // selection is read once, at once, even while earlier ones are still being
  // read: every offer carries its own copy's data.
  void watch(Answer changed);
  // Reads what the clipboard holds now.
  void requestText(Answer done);
  // The empty text clears the clipboard; any other text is offered by this
  // program until another one takes the clipboard.
  void setText(const std::string& text);

  struct Impl;

 private:
  explicit WaylandClipboard(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace zk
