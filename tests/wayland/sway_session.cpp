/*
 * Runs one headless sway for the whole test process and lets tests query its windows, screenshots
 * and opened links. start() writes a config, forks sway and polls the runtime folder until the
 * Wayland socket, the IPC socket and the XWayland display are known; then it starts a session bus
 * and registers a link recorder. On success it exports the environment into the test process,
 * which is how swaymsg, grim and foot reach the desktop later. A failure leaves its reason in
 * why_, so ok() has to be checked first.
 */
#include "wayland/sway_session.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/program_runner.h"

namespace zk::test {

namespace {

// How long sway may take to come up on a machine busy with other work.
constexpr int kStartTimeoutMs = 30000;

// Makes s one word for sh. Within single quotes just the quote itself is special, so it is written
// as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Prints one line per window of sway's tree: name, app id, shell, x, y,
// width, height, focused, floating, separated by tabs.
constexpr const char* kTreeScript = R"(
import json, sys
def walk(node, floating):
    if node.get("type") in ("con", "floating_con") and node.get("pid"):
        r, w = node["rect"], node["window_rect"]
        print("\t".join(str(v) for v in (
            node.get("name") or "", node.get("app_id") or "", node.get("shell") or "",
            r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"],
            int(bool(node.get("focused"))), int(floating))))
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)
)";

}  // namespace

// --- screenshots -----------------------------------------------------------------

Shot::Shot(const std::string& pngPath) {
  pixbuf_ = gdk_pixbuf_new_from_file(pngPath.c_str(), nullptr);
  if (!pixbuf_) return;
  auto* p = static_cast<GdkPixbuf*>(pixbuf_);
  width_ = gdk_pixbuf_get_width(p);
  height_ = gdk_pixbuf_get_height(p);
  stride_ = gdk_pixbuf_get_rowstride(p);
  channels_ = gdk_pixbuf_get_n_channels(p);
  // Points into the pixbuf's own memory, so it is valid until the destructor drops the reference.
  pixels_ = gdk_pixbuf_read_pixels(p);
}

Shot::~Shot() {
  if (pixbuf_) g_object_unref(pixbuf_);
}

// Goes by the row stride, as rows may be padded: with a stride of 3840 and 3 channels, (2, 1)
// starts at byte 3846.
Color Shot::at(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0xffffffff;
  const unsigned char* px = pixels_ + static_cast<std::ptrdiff_t>(y) * stride_ + x * channels_;
  return MakeColor(px[0], px[1], px[2]);
}

// --- the desktop ---------------------------------------------------------------

SwaySession& SwaySession::Get() {
  // Built on the first call and destroyed at process exit, which is what stops sway. A failed
  // start is not tried again: later calls get the same why().
  static SwaySession session;
  return session;
}

SwaySession::SwaySession() {
  start();
}

void SwaySession::start() {
  if (Sh("command -v sway >/dev/null 2>&1 && echo yes").empty()) {
    why_ = "sway is not installed (scripts/install-deps installs it)";
    return;
  }
  if (::geteuid() == 0) {
    why_ = "sway takes no seat as root; run these tests as an ordinary user";
    return;
  }
  const std::string run = runtime_.path();
  // sway runs the exec line of its config with DISPLAY naming its XWayland; through this file the
  // test process learns that name.
  const std::string xdisplay = run + "x-display";
  WriteFile(run + "config",
            "xwayland enable\n"
            "output HEADLESS-1 resolution 1280x800\n"
            // A window that asks to be brought forward is focused, as the
            // README tells sway users to set.
            "focus_on_window_activation focus\n"
            "exec sh -c 'echo \"$DISPLAY\" > " +
                xdisplay + "'\n");
  sway_ = ::fork();
  if (sway_ == 0) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("WLR_BACKENDS", "headless", 1);
    ::setenv("WLR_RENDERER", "pixman", 1);
    ::setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
    ::freopen((run + "sway.log").c_str(), "w", stdout);
    ::freopen((run + "sway.log").c_str(), "a", stderr);
    ::execlp("sway", "sway", "-c", (run + "config").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string wayland, ipc, x;
  // The wait ends with true in two cases: the three names are known, or sway has exited. The
  // second shows as sway_ being -1, hence the double test afterwards.
  const bool up = WaitFor(
      [&] {
        int status = 0;
        // Reaps a sway that has exited, so a failed start is reported without sitting out the
        // timeout; -1 keeps later kill calls off a pid that is gone.
        if (::waitpid(sway_, &status, WNOHANG) == sway_) {
          sway_ = -1;
          return true;
        }
        wayland.clear();
        ipc.clear();
        for (const auto& e : std::filesystem::directory_iterator(run)) {
          const std::string name = e.path().filename().string();
          if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
            wayland = name;
          if (name.rfind("sway-ipc.", 0) == 0) ipc = e.path().string();
        }
        // The shell creates the file before echo fills it, so empty means not ready yet. Stripping
        // echo's newline leaves a value such as :0.
        x = ReadFile(xdisplay);
        while (!x.empty() && (x.back() == '\n' || x.back() == ' ')) x.pop_back();
        return !wayland.empty() && !ipc.empty() && !x.empty();
      },
      kStartTimeoutMs);
  if (!up || sway_ < 0) {
    const std::string log = ReadFile(run + "sway.log");
    why_ = "sway did not start: " + log.substr(log.size() > 600 ? log.size() - 600 : 0);
    // After a timeout sway_ keeps its pid, so the destructor still waits for the process.
    if (sway_ > 0) ::kill(sway_, SIGTERM);
    return;
  }

  bus_ = std::make_unique<SessionBus>();
  if (!bus_->ok()) {
    why_ = "no private session bus (dbus-daemon)";
    return;
  }

  // The recorder stands in for the web browser.
  const std::string s = scratch_.path();
  std::filesystem::create_directories(s + "share/applications");
  std::filesystem::create_directories(s + "config");
  WriteFile(s + "recorder.sh", "#!/bin/sh\necho \"$1\" >> " + s + "opened\n");
  ::chmod((s + "recorder.sh").c_str(), 0755);
  WriteFile(s + "share/applications/zk-recorder.desktop",
            "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + s +
                "recorder.sh %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"
                "NoDisplay=true\n");
  WriteFile(s + "config/mimeapps.list",
            "[Default Applications]\nx-scheme-handler/http=zk-recorder.desktop\n"
            "x-scheme-handler/https=zk-recorder.desktop\n");

  environment_ = {{"XDG_RUNTIME_DIR", run},
                  {"WAYLAND_DISPLAY", wayland},
                  {"SWAYSOCK", ipc},
                  {"DISPLAY", x},
                  {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                  {"XDG_DATA_HOME", s + "share"},
                  {"XDG_CONFIG_HOME", s + "config"},
                  {"XDG_DATA_DIRS", s + "share:/usr/local/share:/usr/share"},
                  {"LANG", "C.UTF-8"},
                  // No accessibility bus to outlive the test.
                  {"NO_AT_BRIDGE", "1"}};
  // The test's own commands (swaymsg, wl-copy, wtype, grim) reach the same
  // desktop.
  for (const auto& [k, v] : environment_) ::setenv(k.c_str(), v.c_str(), 1);
}

SwaySession::~SwaySession() {
  bus_.reset();
  if (sway_ > 0) {
    ::kill(sway_, SIGTERM);
    if (!WaitFor([&] { return ::waitpid(sway_, nullptr, WNOHANG) == sway_; }, 5000)) {
      ::kill(sway_, SIGKILL);
      ::waitpid(sway_, nullptr, 0);
    }
  }
}

// Covers the whole run, not one test: the recorder appends and nothing here empties the file.
std::string SwaySession::opened() const {
  return ReadFile(scratch_.path() + "opened");
}

// args reach the shell as they are, so the caller quotes sway's criteria, as in
// '[title="^Zelkova$"] focus'. Error output is part of the result.
std::string SwaySession::msg(const std::string& args) const {
  return Sh("swaymsg " + args + " 2>&1");
}

std::vector<SwayWindow> SwaySession::windows() const {
  std::vector<SwayWindow> out;
  std::istringstream lines(
      Sh("swaymsg -r -t get_tree 2>/dev/null | python3 -c " + Quoted(kTreeScript)));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string v; std::getline(fields, v, '\t');) f.push_back(v);
    // An empty app id still makes a field, and the last field is 0 or 1, so a whole line splits
    // into nine. A tab inside a title makes more, and that line is passed over.
    if (f.size() != 9) continue;
    SwayWindow w;
    w.name = f[0];
    w.appId = f[1];
    w.shell = f[2];
    w.rect = {std::atoi(f[3].c_str()), std::atoi(f[4].c_str()), std::atoi(f[5].c_str()),
              std::atoi(f[6].c_str())};
    w.focused = f[7] == "1";
    w.floating = f[8] == "1";
    out.push_back(w);
  }
  return out;
}

// Asks sway anew on each call and takes the first match in tree order; out is left untouched when
// there is none.
bool SwaySession::find(const std::string& name, SwayWindow& out) const {
  for (const SwayWindow& w : windows()) {
    if (w.name == name || w.appId == name) {
      out = w;
      return true;
    }
  }
  return false;
}

// Returns right after the fork, before foot has a window, so callers wait for it through find().
// The pid must go to stopTerminal(), which reaps it.
pid_t SwaySession::startTerminal() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execlp("foot", "foot", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// A failed fork gives -1, and kill() would take 0 or -1 as a whole group of processes.
void SwaySession::stopTerminal(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

bool SwaySession::shoot(const std::string& pngPath) const {
  int status = -1;
  Sh("grim " + Quoted(pngPath) + " 2>/dev/null", &status);
  return status == 0;
}

}  // namespace zk::test
