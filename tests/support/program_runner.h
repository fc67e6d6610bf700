// Runs the real program in a temporary program folder on the test's X
// display, and drives it the way a user does: xdotool for keys and the
// mouse, xclip for the clipboard, import for screenshots.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "support/fakes.h"

namespace zk::test {

// Runs a command through /bin/sh and returns what it printed.
std::string Sh(const std::string& command, int* status = nullptr);

// Puts text on the clipboard through xclip, which stays to serve it, and
// waits until the clipboard answers with it; false when it never did.
bool CopyText(const std::string& text);

// Waits up to timeoutMs for a condition, checking every 50 ms.
template <typename F>
bool WaitFor(F&& condition, int timeoutMs = 20000);
bool WaitForMs(const std::function<bool()>& condition, int timeoutMs);

// Another process holding an advisory lock (flock) on path, as a second
// Zelkova or another program would: flock(1) run in the background, through
// runAs (a command prefix such as setpriv's, to hold it as another user) when
// given. The lock is held once the object is made and holds() says so; it is
// let go by release() or with the object.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path, const std::string& runAs = {});
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool holds() const { return holds_; }
  void release();

 private:
  std::string pid_;
  bool holds_ = false;
};

// Pixels of one column of a PNG screenshot, from top to bottom.
std::vector<Color> ScreenshotColumn(const std::string& png, int x, int top, int height);

// The environment of a desktop whose default application for folders only
// writes down what it was asked to open, one path a line, in dir + "opened".
std::map<std::string, std::string> RecordingDesktop(const std::string& dir);

class RunningProgram {
 public:
  // The program file and the installation's data files are copied into a
  // fresh folder; files gives extra or replacing files by name.
  explicit RunningProgram(const std::map<std::string, std::string>& files = {},
                          const std::map<std::string, std::string>& environment = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Starts the program; true once its window carries the caption "Zelkova"
  // (the start-up sequence has run).
  bool start();
  // Starts the program and takes a screenshot of its window as soon as it
  // is mapped, before the start-up sequence has run; then waits for it as
  // start() does. Answers false when the shot came too late to show the
  // window before start-up.
  bool startAndShootFirstFrame(const std::string& pngPath);
  // Starts the program without waiting for its window.
  void launch();
  // Ends the program at once with SIGKILL, as a crash or a power cut does,
  // and waits until it is gone; a later start() or launch() starts it anew.
  void killNow();
  // Starts one more process of the same program file; returns its pid.
  pid_t startAnother() const;
  // Waits for the program to end; true when it did within the time.
  bool waitForExit(int timeoutMs = 20000);
  bool running();

  std::string window() const { return window_; }
  Rect geometry() const;
  // Waits until the window has handled every key and mouse event sent so
  // far; false when it did not answer within 30 s. Drawing that follows
  // from them may still be on its way.
  bool sync() const;
  // Keys and the mouse, in coordinates relative to the window; each waits
  // until the window has handled them.
  void key(const std::string& keys) const;
  void type(const std::string& text) const;
  void click(int x, int y, int button = 1) const;
  void moveTo(int x, int y) const;
  // The colour of one pixel of the screen at window coordinates.
  Color pixel(int x, int y) const;
  // Waits until that pixel has the colour (drawing follows a change later);
  // false when it did not within the time.
  bool waitForPixel(int x, int y, Color color, int timeoutMs = 20000) const;
  void screenshot(const std::string& pngPath) const;

  std::string path(const std::string& name) const { return folder_.path() + name; }
  std::string read(const std::string& name) const { return ReadFile(path(name)); }
  const std::string& folder() const { return folder_.path(); }
  // The process started last; -1 before the first start.
  pid_t pid() const { return pid_; }

 private:
  TempFolder folder_;
  std::map<std::string, std::string> environment_;
  pid_t pid_ = -1;
  std::string window_;
};

template <typename F>
bool WaitFor(F&& condition, int timeoutMs) {
  return WaitForMs(std::function<bool()>(condition), timeoutMs);
}

}  // namespace zk::test
