#include "support/program_runner.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#ifndef ZELKOVA_BINARY
#define ZELKOVA_BINARY ""
#endif

namespace zk::test {

std::string Sh(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

bool WaitForMs(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

bool CopyText(const std::string& text) {
  // Single quotes inside the text end the shell's quoting for a moment.
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  Sh("printf '%s' " + quoted + " | xclip -selection clipboard -loops 0 >/dev/null 2>&1 &");
  // An owner that never answers must not hold the test: each read is bounded.
  return WaitFor([&] { return Sh("timeout 5 xclip -o -selection clipboard 2>/dev/null") == text; },
                 5000);
}

std::vector<Color> ScreenshotColumn(const std::string& png, int x, int top, int height) {
  std::vector<Color> out;
  std::istringstream txt(Sh("convert " + png + " -crop 1x" + std::to_string(height) + "+" +
                            std::to_string(x) + "+" + std::to_string(top) +
                            " -depth 8 txt:- 2>/dev/null"));
  for (std::string line; std::getline(txt, line);) {
    // The first line is a comment; then "x,y: (r,g,b)  #RRGGBB  srgb(...)".
    const auto hash = line.find('#');
    if (hash == 0 || hash == std::string::npos || line.size() < hash + 7) continue;
    const unsigned long rgb = std::strtoul(line.substr(hash + 1, 6).c_str(), nullptr, 16);
    out.push_back(MakeColor(static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255),
                            static_cast<int>(rgb & 255)));
  }
  return out;
}

RunningProgram::RunningProgram(const std::map<std::string, std::string>& files,
                               const std::map<std::string, std::string>& environment)
    : environment_(environment) {
  // A link an earlier test left on the clipboard would be captured at start.
  CopyText("no link here");
  namespace fs = std::filesystem;
  fs::copy_file(ZELKOVA_BINARY, folder_.path() + "zelkova");
  fs::copy_file(std::string(ZELKOVA_DATA) + "/settings.txt", folder_.path() + "settings.txt");
  fs::copy_file(std::string(ZELKOVA_DATA) + "/language.txt", folder_.path() + "language.txt");
  for (const auto& [name, content] : files) WriteFile(folder_.path() + name, content);
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0 && running()) {
    ::kill(pid_, SIGTERM);
    waitForExit(2000);
    if (running()) ::kill(pid_, SIGKILL);
    waitForExit(2000);
  }
}

LockHolder::LockHolder(const std::string& path, const std::string& runAs) {
  pid_ = Sh(runAs + (runAs.empty() ? "" : " ") + "flock '" + path +
            "' sleep 600 >/dev/null 2>&1 & echo -n $!");
  // Held once a try of our own no longer gets it.
  holds_ = WaitFor([&] {
    int status = 0;
    Sh("flock -n '" + path + "' true", &status);
    return status != 0;
  });
}

void LockHolder::release() {
  if (pid_.empty()) return;
  Sh("pkill -P " + pid_ + " sleep; kill " + pid_ + " 2>/dev/null");
  pid_.clear();
  holds_ = false;
}

namespace {

pid_t Spawn(const std::string& program, const std::map<std::string, std::string>& environment) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The program on the test's X server watches that server's clipboard,
    // never that of a Wayland desktop the tests happen to be started from.
    ::unsetenv("WAYLAND_DISPLAY");
    for (const auto& [k, v] : environment) ::setenv(k.c_str(), v.c_str(), 1);
    // Quiet GTK's theme chatter on a bare X server.
    ::freopen("/dev/null", "w", stdout);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

}  // namespace

std::map<std::string, std::string> RecordingDesktop(const std::string& dir) {
  ::mkdir((dir + "share").c_str(), 0755);
  ::mkdir((dir + "share/applications").c_str(), 0755);
  ::mkdir((dir + "config").c_str(), 0755);
  test::WriteFile(dir + "recorder.sh", "#!/bin/sh\necho \"$1\" >> " + dir + "opened\n");
  ::chmod((dir + "recorder.sh").c_str(), 0755);
  test::WriteFile(dir + "share/applications/zk-recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + dir +
                      "recorder.sh %f\nMimeType=inode/directory;\nNoDisplay=true\n");
  test::WriteFile(dir + "config/mimeapps.list",
                  "[Default Applications]\ninode/directory=zk-recorder.desktop\n");
  return {{"XDG_DATA_HOME", dir + "share"},
          {"XDG_CONFIG_HOME", dir + "config"},
          {"XDG_DATA_DIRS", dir + "share"}};
}

bool RunningProgram::start() {
  // The pointer rests outside the window, so no button starts out hovered.
  Sh("xdotool mousemove 0 0");
  if (pid_ < 0) pid_ = Spawn(folder_.path() + "zelkova", environment_);
  // --all: this process's window of that name (by default xdotool takes a
  // window that meets either, another program's "Zelkova" too).
  const std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(pid_) +
                             " --name '^Zelkova$' 2>/dev/null";
  const bool ok = WaitFor(
      [&] {
        const std::string out = Sh(search);
        if (out.empty()) return false;
        window_ = out.substr(0, out.find('\n'));
        // The search ignores letter case; the caption "Zelkova" is set by the
        // start-up sequence, after the window has its size.
        return Sh("xprop -id " + window_ + " WM_NAME").find("\"Zelkova\"") != std::string::npos;
      },
      20000);
  if (!ok || !sync()) return false;
  // With no window manager in between, the size the window asks for reaches
  // the X server a frame after its caption: a test that lays out for
  // geometry() right after start() must not see the first size. (A window
  // manager may give it another size; then the test waits for what it needs.)
  if (Sh("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos) {
    WaitFor([&] {
      const std::string hints = Sh("xprop -id " + window_ + " WM_NORMAL_HINTS");
      const Rect g = geometry();
      return hints.find("minimum size: " + std::to_string(g.width) + " by " +
                        std::to_string(g.height)) != std::string::npos;
    });
  }
  return true;
}

bool RunningProgram::sync() const {
  if (window_.empty()) return false;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Window root = DefaultRootWindow(d);
  const Window w = std::strtoul(window_.c_str(), nullptr, 10);
  // GTK answers a ping from its event source, which takes the next X event
  // only once the ones before it were handled: the answer comes after every
  // key and click sent before the ping.
  XSelectInput(d, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  // Format 32 carries 32 bits: a number below 2^31 comes back as it went.
  static long serial = 0;
  const long stamp = ((static_cast<long>(::getpid()) & 0x7fff) << 16) | (++serial & 0xffff);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(ping);
  e.xclient.data.l[1] = stamp;
  e.xclient.data.l[2] = static_cast<long>(w);
  // A window that is gone (the click closed it) is an error, not a wait.
  static bool gone;
  gone = false;
  XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) {
    gone = true;
    return 0;
  });
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  XSetErrorHandler(before);
  bool answered = false;
  if (gone) {
    XCloseDisplay(d);
    return false;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!answered && std::chrono::steady_clock::now() < end) {
    while (!answered && XPending(d) > 0) {
      XEvent r;
      XNextEvent(d, &r);
      answered = r.type == ClientMessage && r.xclient.window == root &&
                 r.xclient.data.l[0] == static_cast<long>(ping) && r.xclient.data.l[1] == stamp;
      // A window that closes after taking the ping never answers it.
      if (r.type == DestroyNotify && r.xdestroywindow.window == w) {
        XCloseDisplay(d);
        return false;
      }
    }
    if (answered) break;
    pollfd pfd{ConnectionNumber(d), POLLIN, 0};
    ::poll(&pfd, 1, 100);
  }
  XCloseDisplay(d);
  return answered;
}

bool RunningProgram::startAndShootFirstFrame(const std::string& pngPath) {
  Sh("xdotool mousemove 0 0");
  pid_ = Spawn(folder_.path() + "zelkova", environment_);
  const std::string search =
      "xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null";
  std::string id;
  const bool mapped = WaitFor(
      [&] {
        const std::string out = Sh(search);
        id = out.substr(0, out.find('\n'));
        return !id.empty();
      },
      20000);
  if (!mapped) return false;
  Sh("import -window " + id + " '" + pngPath + "'");
  const bool early = Sh("xprop -id " + id + " WM_NAME").find("\"Zelkova\"") == std::string::npos;
  return start() && early;
}

void RunningProgram::launch() {
  if (pid_ < 0) pid_ = Spawn(folder_.path() + "zelkova", environment_);
}

void RunningProgram::killNow() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  window_.clear();
}

pid_t RunningProgram::startAnother() const {
  return Spawn(folder_.path() + "zelkova", environment_);
}

bool RunningProgram::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    pid_ = -1;
    return false;
  }
  return r == 0;
}

bool RunningProgram::waitForExit(int timeoutMs) {
  return WaitFor([&] { return !running(); }, timeoutMs);
}

Rect RunningProgram::geometry() const {
  const std::string out = Sh("xdotool getwindowgeometry --shell " + window_);
  Rect r;
  auto value = [&](const char* key) {
    const auto at = out.find(std::string(key) + "=");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + std::strlen(key) + 1);
  };
  r.left = value("X");
  r.top = value("Y");
  r.width = value("WIDTH");
  r.height = value("HEIGHT");
  return r;
}

void RunningProgram::key(const std::string& keys) const {
  Sh("xdotool windowfocus --sync " + window_ + " 2>/dev/null; xdotool key --delay 60 " + keys);
  sync();
}

void RunningProgram::type(const std::string& text) const {
  Sh("xdotool windowfocus --sync " + window_ + " 2>/dev/null; xdotool type --delay 60 '" + text +
     "'");
  sync();
}

void RunningProgram::moveTo(int x, int y) const {
  const Rect g = geometry();
  Sh("xdotool mousemove --sync " + std::to_string(g.left + x) + " " + std::to_string(g.top + y));
  sync();
}

void RunningProgram::click(int x, int y, int button) const {
  moveTo(x, y);
  Sh("xdotool click " + std::to_string(button));
  sync();
}

Color RunningProgram::pixel(int x, int y) const {
  const Rect g = geometry();
  const std::string out = Sh("import -window root -crop 1x1+" + std::to_string(g.left + x) + "+" +
                             std::to_string(g.top + y) + " -depth 8 txt:- 2>/dev/null");
  const auto hash = out.find('#', out.find("0,0:"));
  if (hash == std::string::npos) return 0xffffffff;
  const unsigned long rgb = std::strtoul(out.substr(hash + 1, 6).c_str(), nullptr, 16);
  return MakeColor(static_cast<int>((rgb >> 16) & 255), static_cast<int>((rgb >> 8) & 255),
                   static_cast<int>(rgb & 255));
}

bool RunningProgram::waitForPixel(int x, int y, Color color, int timeoutMs) const {
  return WaitForMs([&] { return pixel(x, y) == color; }, timeoutMs);
}

void RunningProgram::screenshot(const std::string& pngPath) const {
  Sh("import -window root " + pngPath + " 2>/dev/null");
}

}  // namespace zk::test
