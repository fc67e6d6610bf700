// The real program on a Wayland desktop: a headless sway with XWayland. The
// program is an X11 program there; these tests check what a user of such a
// desktop meets: copies made in native Wayland windows, the window in the
// size the compositor gives it, keys typed into it, notifications, and the
// call-up from a second start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/layout.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"
#include "wayland/secret_copy.h"
#include "wayland/sway_session.h"

namespace zk::test {
namespace {

// Generous: other work keeps this machine's cores busy.
constexpr int kWindowTimeoutMs = 30000;
constexpr int kCaptureTimeoutMs = 15000;

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Bookmark(const std::string& path) {
  return path + "^tag1^0^26.01.02 10:00:00^26.01.02 10:00:00\n";
}

class WaylandDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop().ok()) GTEST_SKIP() << desktop().why();
    // Each test starts with an empty clipboard: a program started now would
    // otherwise take the last test's copy.
    Sh("wl-copy --clear >/dev/null 2>&1");
    ASSERT_TRUE(WaitFor([] { return Sh("wl-paste -n 2>/dev/null").empty(); }, 5000));
  }
  void TearDown() override {
    for (pid_t pid : terminals_) desktop().stopTerminal(pid);
  }

  static SwaySession& desktop() { return SwaySession::Get(); }

  // The program's window once its start-up sequence has run (it carries
  // the caption "Zelkova" from then on).
  bool waitForWindow(SwayWindow& w) {
    return WaitFor([&] { return desktop().find("Zelkova", w); }, kWindowTimeoutMs);
  }
  bool waitForFocus(const std::string& name) {
    return WaitFor(
        [&] {
          SwayWindow w;
          return desktop().find(name, w) && w.focused;
        },
        kWindowTimeoutMs);
  }
  // A native Wayland window that takes the focus.
  void startTerminal() {
    terminals_.push_back(desktop().startTerminal());
    ASSERT_TRUE(waitForFocus("foot")) << "the terminal never got the focus";
  }

  // Copies through the compositor's own clipboard, as a Wayland program
  // does, and waits until the clipboard holds it.
  static bool copy(const std::string& text) {
    Sh("wl-copy " + Quoted(text) + " >/dev/null 2>&1");
    return WaitFor([&] { return Sh("wl-paste -n 2>/dev/null") == text; }, 5000);
  }

  // A screenshot of the desktop kept for a failed test; its path.
  static std::string keepShot(const std::string& name) {
    const std::string png = ::testing::TempDir() + "zelkova-wayland-" + name + ".png";
    desktop().shoot(png);
    return png;
  }

  std::vector<pid_t> terminals_;
};

// --- capture -------------------------------------------------------------------

TEST_F(WaylandDesktop, LinksCopiedInANativeWindowBecomeBookmarks) {
  RunningProgram program({}, desktop().environment());
  program.launch();
  SwayWindow w;
  ASSERT_TRUE(waitForWindow(w)) << "no Zelkova window on the desktop";
  startTerminal();

  const std::string one = "https://wayland.example/first-copy";
  ASSERT_TRUE(copy(one));
  EXPECT_TRUE(WaitFor([&] { return program.read("links.txt").find(one) != std::string::npos; },
                      kCaptureTimeoutMs))
      << "links.txt:\n"
      << program.read("links.txt");
  // The capture is announced on the session bus.
  EXPECT_TRUE(WaitFor([&] { return desktop().bus().monitored().find(one) != std::string::npos; },
                      kCaptureTimeoutMs));

  // Three copies one right after the other, while the terminal keeps the
  // focus: every one is a bookmark.
  const std::vector<std::string> quick = {"https://wayland.example/quick-1",
                                          "https://wayland.example/quick-2",
                                          "https://wayland.example/quick-3"};
  for (const std::string& link : quick) ASSERT_TRUE(copy(link));
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::string links = program.read("links.txt");
        for (const std::string& link : quick)
          if (links.find(link) == std::string::npos) return false;
        return true;
      },
      kCaptureTimeoutMs))
      << "links.txt:\n"
      << program.read("links.txt");
  ASSERT_TRUE(desktop().find("foot", w));
  EXPECT_TRUE(w.focused) << "the copies were made with the terminal focused";

  // Copying a link that is a bookmark already adds nothing.
  ASSERT_TRUE(copy(one));
  ASSERT_TRUE(copy("plain words, no link"));
  const std::string links = program.read("links.txt");
  std::size_t count = 0;
  for (std::size_t at = links.find(one); at != std::string::npos; at = links.find(one, at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << links;
}

TEST_F(WaylandDesktop, TheClipboardIsReadForASearchAndEmptiedThroughTheCompositor) {
  RunningProgram program({}, desktop().environment());
  program.launch();
  SwayWindow w;
  ASSERT_TRUE(waitForWindow(w));
  ASSERT_TRUE(waitForFocus("Zelkova"));
  startTerminal();
  ASSERT_TRUE(copy("plain words"));
  ASSERT_NE(desktop().msg("'[title=\"^Zelkova$\"] focus'").find("true"), std::string::npos);
  ASSERT_TRUE(waitForFocus("Zelkova"));

  // Alt+1 searches the web for the clipboard's text (the first template).
  Sh("wtype -k Shift_L -M alt -k 1 -m alt");
  EXPECT_TRUE(
      WaitFor([&] { return desktop().opened().find("?q=plain%20words") != std::string::npos; },
              kCaptureTimeoutMs))
      << "opened: " << desktop().opened();

  // F9 empties the clipboard of the whole desktop.
  Sh("wtype -k Shift_L -k F9");
  EXPECT_TRUE(WaitFor([] { return Sh("wl-paste -n 2>/dev/null").empty(); }, kCaptureTimeoutMs))
      << "the clipboard still holds: " << Sh("wl-paste -n 2>/dev/null");
}

// A password manager's copy on the Wayland clipboard is neither kept nor
// shown; the copy after it is taken as usual.
TEST_F(WaylandDesktop, APasswordManagersSecretIsNeitherKeptNorShown) {
  RunningProgram program({}, desktop().environment());
  program.launch();
  SwayWindow w;
  ASSERT_TRUE(waitForWindow(w));
  startTerminal();

  const std::string secret = "https://secret.example/reset?token=hunter2";
  {
    SecretCopy manager(secret);
    ASSERT_TRUE(manager.ok());
    // Only the program asks for the hint: it has read the copy.
    ASSERT_TRUE(WaitFor([&] { return manager.hintRequests() > 0; }, kCaptureTimeoutMs));
    const std::string after = "https://wayland.example/after-the-secret";
    ASSERT_TRUE(copy(after));
    EXPECT_TRUE(WaitFor([&] { return program.read("links.txt").find(after) != std::string::npos; },
                        kCaptureTimeoutMs));
  }
  EXPECT_EQ(program.read("links.txt").find("secret.example"), std::string::npos)
      << program.read("links.txt");
  EXPECT_EQ(desktop().bus().monitored().find("secret.example"), std::string::npos);
}

// --- the window in the size it is given ----------------------------------------

bool Dark(Color c) {
  return Red(c) < 6 && Green(c) < 6 && Blue(c) < 6;
}
bool Bright(Color c) {
  return Red(c) > 120 || Green(c) > 120 || Blue(c) > 120;
}

// What is wrong with the painted window at r in the shot, or nothing.
std::string PaintProblem(const Shot& shot, const Rect& r, int bookmarks) {
  const Layout l = ComputeLayout(r.width, r.height, ParseSettings({}), nullptr);
  // Nowhere black: every part of the window is painted.
  int black = 0;
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j)
      if (Dark(shot.at(r.left + (2 * i + 1) * r.width / 64, r.top + (2 * j + 1) * r.height / 64)))
        ++black;
  if (black > 0) return std::to_string(black) + " of 1024 sampled pixels are black";

  // Nothing cut off: the buttons at the right edge of the top bar are drawn.
  for (Btn b : {Btn::btnAbout, Btn::btnResize, Btn::btnClose}) {
    const Rect& br = l.button[Index(b)];
    int drawn = 0;
    for (int x = br.left; x < br.right(); ++x)
      for (int y = br.top; y < br.bottom(); ++y)
        if (Bright(shot.at(r.left + x, r.top + y))) ++drawn;
    if (drawn < 4) return "a button at the right edge of the top bar is missing";
  }

  // The list is painted: a path in each bookmark's row, nothing below.
  const Rect& list = l.component[Index(Component::BoxSearch)];
  const int U = l.RowHeight;
  for (int row = 0; row < bookmarks + 2; ++row) {
    int text = 0;
    for (int y = list.top + row * U + 2; y < list.top + (row + 1) * U - 2; ++y)
      for (int x = l.XPath; x < l.XTag - 4; ++x)
        if (Bright(shot.at(r.left + x, r.top + y))) ++text;
    if (row < bookmarks && text < 10) return "row " + std::to_string(row + 1) + " shows no path";
    if (row >= bookmarks && text > 0) return "row " + std::to_string(row + 1) + " is not empty";
  }
  return {};
}

class WindowSize : public WaylandDesktop {
 protected:
  // Waits until the window, placed as placed says, shows its list painted
  // for its size; fails with what the last screenshot showed.
  void expectPainted(const std::string& how, const std::function<bool(const SwayWindow&)>& placed,
                     int bookmarks) {
    std::string problem = "the window was never placed " + how;
    const std::string png = desktop().scratch() + "shot.png";
    const bool ok = WaitFor(
        [&] {
          SwayWindow w;
          if (!desktop().find("Zelkova", w) || !placed(w)) return false;
          if (!desktop().shoot(png)) {
            problem = "grim took no screenshot";
            return false;
          }
          Shot shot(png);
          SwayWindow after;
          // The window must not have moved while the shot was taken.
          if (!desktop().find("Zelkova", after) || !(after.rect == w.rect)) return false;
          problem = PaintProblem(shot, w.rect, bookmarks);
          if (!problem.empty())
            problem +=
                " (" + std::to_string(w.rect.width) + "x" + std::to_string(w.rect.height) + ")";
          return problem.empty();
        },
        kWindowTimeoutMs);
    EXPECT_TRUE(ok) << how << ": " << problem << "\nscreenshot: " << keepShot(how);
  }
};

TEST_F(WindowSize, PaintsItsListFloatingTiledBesideAnotherWindowAndTiledAlone) {
  const std::string links = Bookmark("https://wayland.example/alpha") +
                            Bookmark("https://wayland.example/beta") +
                            Bookmark("https://wayland.example/gamma");
  RunningProgram program({{"links.txt", links}}, desktop().environment());
  program.launch();
  SwayWindow w;
  ASSERT_TRUE(waitForWindow(w));

  // It asks to float at its own size (window-size 80: 80 % of the output).
  expectPainted(
      "floating",
      [](const SwayWindow& seen) {
        return seen.floating && seen.rect.width == 1024 && seen.rect.height == 640;
      },
      3);

  // Tiled by the user, beside a native window: the compositor decides the
  // size.
  ASSERT_NE(desktop().msg("'[title=\"^Zelkova$\"] floating disable'").find("true"),
            std::string::npos);
  startTerminal();
  expectPainted(
      "tiled-beside",
      [](const SwayWindow& seen) {
        return !seen.floating && seen.rect.width > 500 && seen.rect.width < 700;
      },
      3);

  // Alone on the output, tiled over all of it.
  for (pid_t pid : terminals_) desktop().stopTerminal(pid);
  terminals_.clear();
  expectPainted(
      "tiled-alone",
      [](const SwayWindow& seen) { return !seen.floating && seen.rect.width > 1200; }, 3);
}

// A user's rule tiles the window from the moment it maps: it paints its
// list once loaded, in the size sway gives it, with no resize to wake it.
TEST_F(WindowSize, TiledFromTheStartPaintsItsListOnceLoaded) {
  std::string links;
  for (const char* name : {"one", "two", "three", "four"})
    links += Bookmark(std::string("https://wayland.example/") + name);
  RunningProgram program({{"links.txt", links}}, desktop().environment());
  // The program waits at a pipe until sway has a rule for its pid.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(gate[1]);
    char go = 0;
    if (::read(gate[0], &go, 1) != 1) ::_exit(1);
    for (const auto& [k, v] : desktop().environment()) ::setenv(k.c_str(), v.c_str(), 1);
    const std::string exe = program.path("zelkova");
    ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(gate[0]);
  const std::string rule =
      desktop().msg("'for_window [pid=" + std::to_string(pid) + "] floating disable'");
  const bool ruled = rule.find("true") != std::string::npos;
  (void)!::write(gate[1], "g", 1);
  ::close(gate[1]);
  struct Stop {
    pid_t pid;
    ~Stop() {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  } stop{pid};
  ASSERT_TRUE(ruled) << rule;
  expectPainted(
      "tiled-from-start",
      [](const SwayWindow& seen) { return !seen.floating && seen.rect.width > 1200; }, 4);
}

// --- keys ------------------------------------------------------------------------

TEST_F(WaylandDesktop, ASearchTypedAndEnterOpenTheBookmark) {
  // More than five bookmarks: a shorter list is never narrowed by a search.
  const std::string wanted = "https://wayland.example/needle-page";
  std::string links;
  for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
    links += Bookmark(std::string("https://wayland.example/") + name);
  links += wanted + "^tag1^0^25.01.02 10:00:00^25.01.02 10:00:00\n";
  RunningProgram program({{"links.txt", links}}, desktop().environment());
  program.launch();
  SwayWindow w;
  ASSERT_TRUE(waitForWindow(w));
  ASSERT_TRUE(waitForFocus("Zelkova"));

  // Keys through the compositor's virtual keyboard, as a Wayland desktop
  // delivers them. XWayland drops the first key of a new virtual keyboard
  // while it takes its keymap: a Shift goes first.
  Sh("wtype -k Shift_L -d 40 needle -k Return");
  EXPECT_TRUE(WaitFor([&] { return desktop().opened().find(wanted) != std::string::npos; },
                      kCaptureTimeoutMs))
      << "opened: " << desktop().opened() << "\nscreenshot: " << keepShot("search");
  EXPECT_EQ(desktop().opened().find("alpha"), std::string::npos) << desktop().opened();
  // The visit is counted.
  EXPECT_TRUE(WaitFor(
      [&] { return program.read("links.txt").find(wanted + "^tag1^1^") != std::string::npos; },
      kCaptureTimeoutMs))
      << program.read("links.txt");
}

// --- calling the window up -----------------------------------------------------

class CallUp : public WaylandDesktop, public ::testing::WithParamInterface<const char*> {};

TEST_P(CallUp, ASecondStartFocusesTheRunningWindow) {
  RunningProgram program({}, desktop().environment());
  program.launch();
  SwayWindow w;
  ASSERT_TRUE(waitForWindow(w));
  startTerminal();

  int status = -1;
  Sh(Quoted(program.path("zelkova")) + " " + GetParam() + " >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(waitForFocus("Zelkova")) << "the running window was not brought forward";
  EXPECT_TRUE(program.running());
  // Still one window: the second start left.
  int windows = 0;
  for (const SwayWindow& each : desktop().windows())
    if (each.name == "Zelkova") ++windows;
  EXPECT_EQ(windows, 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, CallUp, ::testing::Values("", "--toggle"), [](const auto& c) {
  return std::string(c.param).empty() ? "Plain" : "Toggle";
});

}  // namespace
}  // namespace zk::test

// Without a desktop to test on, the whole run counts as skipped (exit 77).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  auto& desktop = zk::test::SwaySession::Get();
  if (!desktop.ok()) {
    std::printf("SKIPPED: the Wayland desktop tests need a headless sway: %s\n",
                desktop.why().c_str());
    return 77;
  }
  return RUN_ALL_TESTS();
}
