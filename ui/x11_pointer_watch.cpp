/*
 * Keeps the latest pointer position of an X11 display by polling it on a separate thread. where()
 * stamps asked_ and starts the thread if needed, run() polls while the stamp is fresh, and mutex_
 * guards the state they share. After a failed open no further thread is started.
 */
#include "ui/x11_pointer_watch.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "core/thread_priority.h"

namespace zk {

namespace {

constexpr auto kEvery = std::chrono::milliseconds(100);
constexpr auto kUnaskedFor = std::chrono::seconds(1);

}  // namespace

std::unique_ptr<X11PointerWatch> X11PointerWatch::For(GdkDisplay* display) {
  if (!GDK_IS_X11_DISPLAY(display)) return nullptr;
  return std::make_unique<X11PointerWatch>(gdk_display_get_name(display));
}

X11PointerWatch::~X11PointerWatch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so run() cannot miss it between testing the predicate and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool X11PointerWatch::where(int& x, int& y) {
  std::lock_guard<std::mutex> lock(mutex_);
  asked_ = std::chrono::steady_clock::now();
  if (!running_ && !failed_) {
    // Joining with mutex_ held cannot deadlock: run() clears running_ as its last step under the
    // lock and does not take it again.
    if (thread_.joinable()) thread_.join();  // ended on its own: unasked for a while
    running_ = true;
    // A position from an earlier run would be stale, so callers get false until the new thread has
    // an answer.
    known_ = false;
    thread_ = std::thread([this] { run(); });
  }
  if (!known_) return false;
  x = x_;
  y = y_;
  return true;
}

bool X11PointerWatch::failed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

void X11PointerWatch::run() {
  RunBelowTheWindow();
  Display* display = XOpenDisplay(display_.c_str());
  std::unique_lock<std::mutex> lock(mutex_);
  if (!display) {
    failed_ = true;
    running_ = false;
    return;
  }
  while (!stopping_ && std::chrono::steady_clock::now() - asked_ < kUnaskedFor) {
    // The query waits for the server, so it runs unlocked and where() is not held up.
    lock.unlock();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    const bool onScreen = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX,
                                        &rootY, &winX, &winY, &mask);
    lock.lock();
    known_ = onScreen;
    x_ = rootX;
    y_ = rootY;
    wake_.wait_for(lock, kEvery, [this] { return stopping_; });
  }
  // Closed before the thread counts as ended: closing waits for the server,
  // and a question that starts the watch again joins this thread first.
  lock.unlock();
  XCloseDisplay(display);
  lock.lock();
  running_ = false;
}

}  // namespace zk
