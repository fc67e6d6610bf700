// Where the pointer is on an X11 screen, without a round trip on the
// window's thread.
#pragma once

#include <gdk/gdk.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace zk {

// Asking the X server where the pointer is waits until the server has done
// everything sent to it before, a screenful of picture included; the hot
// corner asks ten times a second. So a thread of its own asks instead, on a
// connection of its own, and the window's thread reads what it last heard.
// The thread starts on the first question and ends when nobody asked for a
// second (the hot corner switched off).
class X11PointerWatch {
 public:
  // A watch of display's pointer; null when display is not an X11 one.
  static std::unique_ptr<X11PointerWatch> For(GdkDisplay* display);
  // display: the name of the X display, as GDK opened it.
  explicit X11PointerWatch(std::string display) : display_(std::move(display)) {}
  ~X11PointerWatch();
  X11PointerWatch(const X11PointerWatch&) = delete;
  X11PointerWatch& operator=(const X11PointerWatch&) = delete;

  // The pointer's place on the root window as last heard, at most a tenth of
  // a second old; false before the first answer.
  bool where(int& x, int& y);
  // True when the display could not be opened: the caller asks itself.
  bool failed();

 private:
  void run();

  const std::string display_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool running_ = false;
  bool stopping_ = false;
  bool failed_ = false;
  bool known_ = false;
  int x_ = 0;
  int y_ = 0;
  std::chrono::steady_clock::time_point asked_;
};

}  // namespace zk
