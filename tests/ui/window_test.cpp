// The real program on the test's X display: start-up, placement, look,
// dragging, one instance per folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/layout.h"
#include "core/text.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"

namespace zk {
namespace {

using test::RunningProgram;
using test::Sh;

// What the program's own layout says for a window of this size, measured
// with the same font as the program.
Layout ExpectedLayout(const RunningProgram& p, int w, int h) {
  const SettingsRecord s = ParseSettings(SplitLines(p.read("settings.txt")));
  return ComputeLayout(w, h, s, nullptr);
}

Rect WorkArea() {
  // The test display has no desktop panels: the work area is the screen.
  const std::string out = Sh("xdotool getdisplaygeometry");
  Rect r;
  std::sscanf(out.c_str(), "%d %d", &r.width, &r.height);
  return r;
}

const std::string kLinks =
    "https://one.example/^tag1^0^24.05.05 09:03:07^24.05.05 09:03:07\r\n"
    "\r\n"
    "https://two.example/^news^3^24.05.06 10:00:00^24.05.07 11:00:00^extra^fields\n"
    "bad \xff bytes^t^x^^";

TEST(Window, StartsCentredBorderlessAndLeavesLinksUntouched) {
  RunningProgram p({{"links.txt", kLinks}});
  ASSERT_TRUE(p.start());
  const Rect wa = WorkArea();
  const Rect g = p.geometry();
  EXPECT_EQ(g.width, Rnd(0.8f * wa.width));
  EXPECT_EQ(g.height, Rnd(0.8f * wa.height));
  EXPECT_EQ(g.left, (wa.width - g.width) / 2);
  EXPECT_EQ(g.top, (wa.height - g.height) / 2);
  // Borderless: the window asks the window manager for no decorations.
  const std::string hints = Sh("xprop -id " + p.window() + " _MOTIF_WM_HINTS");
  EXPECT_NE(hints.find("0x2, 0x0, 0x0"), std::string::npos) << hints;

  // "Loading" is gone: the top bar shows its painted buttons.
  const SettingsRecord s = ParseSettings(SplitLines(p.read("settings.txt")));
  const Layout l = ExpectedLayout(p, g.width, g.height);
  const Rect close = l.button[Index(Btn::btnClose)];
  EXPECT_TRUE(p.waitForPixel(close.left + close.width / 2, close.top + 1, s.ColorLine))
      << "the close button was not painted";

  p.click(close.left + close.width / 2, close.top + close.height / 2);
  EXPECT_TRUE(p.waitForExit());
  EXPECT_EQ(p.read("links.txt"), kLinks);
}

TEST(Window, WidgetsSitWhereTheLayoutSaysAtTwoSizes) {
  for (const int size : {80, 100}) {
    SCOPED_TRACE(size);
    RunningProgram p;
    std::string settings = p.read("settings.txt");
    settings.replace(settings.find("window-size=80"), 14, "window-size=" + std::to_string(size));
    test::WriteFile(p.path("settings.txt"), settings);
    ASSERT_TRUE(p.start());
    const Rect wa = WorkArea();
    const Rect g = p.geometry();
    EXPECT_EQ(g.width, Rnd(size / 100.0f * wa.width));
    const SettingsRecord s = ParseSettings(SplitLines(settings));
    const Layout l = ExpectedLayout(p, g.width, g.height);
    for (Btn b : {Btn::btnShowDirs, Btn::btnAbout, Btn::btnClose, Btn::btnSearchClose,
                  Btn::btnCompareFavPath, Btn::btnCompareFavDateModified}) {
      const Rect r = l.button[Index(b)];
      SCOPED_TRACE(ButtonName(b));
      // The frame runs one pixel inside the top edge and along the bottom edge.
      EXPECT_TRUE(p.waitForPixel(r.left + r.width / 2, r.top + 1, s.ColorLine));
      EXPECT_TRUE(p.waitForPixel(r.left + r.width / 2, r.bottom() - 1, s.ColorLine));
      EXPECT_TRUE(p.waitForPixel(r.left + r.width / 2, r.top - 2, s.ColorMain));
    }
  }
}

// A damaged settings.txt with a font name as long as a book: the window
// starts with its default font and answers.
TEST(Window, AFontNameFarTooLongStillGivesAWindowThatAnswers) {
  RunningProgram p;
  std::string settings = p.read("settings.txt");
  const auto at = settings.find("font-name=");
  ASSERT_NE(at, std::string::npos);
  settings.replace(at, settings.find('\n', at) - at, "font-name=" + std::string(100000, ','));
  test::WriteFile(p.path("settings.txt"), settings);
  ASSERT_TRUE(p.start());
  EXPECT_TRUE(p.sync());
  p.key("Down");  // a key goes through, and the window still answers after it
  EXPECT_TRUE(p.sync());
}

TEST(Window, DraggingTheTopBarMovesTheWindowButNotFromAButton) {
  RunningProgram p;
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  const Layout l = ExpectedLayout(p, g.width, g.height);
  // The bare top bar between F7 and the clipboard line's end is the panel.
  const Rect f7 = l.button[Index(Btn::btnShowText)];
  const int y = l.button[Index(Btn::btnSearchClose)].top - 2;
  // Each step of the drag once the window has handled the one before. The
  // window reads a motion relative to where it stands, so when the drag
  // moves it, the next step waits until it stands at its new place.
  auto drag = [&](int x0, int y0, bool moves) {
    p.moveTo(x0, y0);
    const int left = p.geometry().left;
    Sh("xdotool mousedown 1");
    ASSERT_TRUE(p.sync());
    for (int step = 1; step <= 2; ++step) {
      Sh("xdotool mousemove_relative --sync 25 0");
      ASSERT_TRUE(p.sync());
      if (moves) {
        ASSERT_TRUE(test::WaitFor([&] { return p.geometry().left == left + 25 * step; }, 20000))
            << "step " << step;
      }
    }
    Sh("xdotool mouseup 1");
    ASSERT_TRUE(p.sync());
  };
  drag(f7.right() + 2, y, true);
  EXPECT_TRUE(test::WaitFor([&] { return p.geometry().left == g.left + 50; }, 20000));
  const Rect moved = p.geometry();
  EXPECT_EQ(moved.left, g.left + 50);
  EXPECT_EQ(moved.top, g.top);

  // The clipboard line is a panel of its own on the top bar: a press there
  // is no drag.
  const Rect clip = l.component[Index(Component::PanelClipboard)];
  drag(clip.left + clip.width / 3, clip.top + clip.height / 2, false);
  EXPECT_EQ(p.geometry().left, moved.left) << "dragged from the clipboard line";

  const Rect about = l.button[Index(Btn::btnAbout)];
  // "?" toggles the about panel at the press; it must not move the window.
  drag(about.left + about.width / 2, about.top + about.height / 2, false);
  EXPECT_EQ(p.geometry().left, moved.left);
}

// Before the start-up sequence has run, the "Loading" panel covers the
// whole window: its caption sits in the middle, on the panel.
TEST(Window, TheFirstFrameShowsLoadingOverTheWholeWindow) {
  RunningProgram p;
  const std::string shot = p.folder() + "first.png";
  ASSERT_TRUE(p.startAndShootFirstFrame(shot)) << "the shot came after start-up";
  // The caption's white letters lie in a band across the middle.
  const std::string brightest =
      Sh("convert '" + shot + "' -gravity center -crop 300x60+0+0 -format '%[fx:maxima.r]' info:");
  EXPECT_GT(std::stod(brightest), 0.5) << "no caption in the middle of the first frame";
}

TEST(Window, SecondStartOfTheSameProgramLeavesOneWindow) {
  RunningProgram p;
  ASSERT_TRUE(p.start());
  const pid_t second = p.startAnother();
  int status = -1;
  ASSERT_TRUE(test::WaitFor([&] { return ::waitpid(second, &status, WNOHANG) == second; }, 20000));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string windows = Sh("xdotool search --onlyvisible --name '^Zelkova$'");
  EXPECT_EQ(std::count(windows.begin(), windows.end(), '\n'), 1) << windows;

  // A start from another folder is an instance of its own.
  RunningProgram other;
  ASSERT_TRUE(other.start());
}

// Where a top-level window lies among the screen's, counted in the order
// the X server lists them (which follows their stacking); -1 when absent.
int StackPlace(const std::string& decimalId) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(decimalId));
  const std::vector<std::string> lines = SplitLines(Sh("xwininfo -root -children"));
  int place = 0;
  for (const std::string& line : lines) {
    const auto at = line.find("0x");
    if (at == std::string::npos || line.find("children") != std::string::npos) continue;
    const std::string id = line.substr(at, line.find(' ', at) - at);
    if (id == hex) return place;
    ++place;
  }
  return -1;
}

// The pointer resting on the middle of the screen's top edge calls the window
// up over another that covers it (the program learns where the pointer is on
// a thread and a connection of its own).
TEST(Window, ThePointerRestingOnTheTopEdgeCallsTheWindowUp) {
  RunningProgram under;
  ASSERT_TRUE(under.start());
  // A second program in a folder of its own, without the hot corner, opens
  // over the first at the same size and place.
  RunningProgram over;
  std::string settings = over.read("settings.txt");
  const auto at = settings.find("enable-hot-corner=1");
  ASSERT_NE(at, std::string::npos);
  settings.replace(at, 19, "enable-hot-corner=0");
  test::WriteFile(over.path("settings.txt"), settings);
  ASSERT_TRUE(over.start());
  ASSERT_NE(over.window(), under.window());
  ASSERT_NE(StackPlace(under.window()), -1);
  ASSERT_NE(StackPlace(over.window()), -1);
  const bool laterIsHigher = StackPlace(over.window()) > StackPlace(under.window());

  const Rect screen = WorkArea();
  Sh("xdotool mousemove " + std::to_string(screen.width / 2) + " 0");
  EXPECT_TRUE(test::WaitFor(
      [&] { return (StackPlace(under.window()) > StackPlace(over.window())) == laterIsHigher; },
      20000))
      << Sh("xwininfo -root -children");
  Sh("xdotool mousemove 0 0");
}

// Another user's Zelkova runs on a shared program folder: a start cannot
// call that window up, and says so in a window instead of ending in silence.
TEST(Window, AStartOnAFolderAnotherUserRunsOnEndsWithAMessageWindow) {
  if (::geteuid() != 0) GTEST_SKIP() << "holding the lock as another user needs root";
  RunningProgram p;
  // The other user can reach the folder; the lock is on the folder itself.
  Sh("chmod 755 '" + p.folder() + "'");
  const test::LockHolder holder(p.folder(),
                                "setpriv --reuid=nobody --regid=nogroup --clear-groups");
  ASSERT_TRUE(holder.holds());
  p.launch();
  std::string message;
  ASSERT_TRUE(test::WaitFor([&] {
    message = Sh("xdotool search --onlyvisible --name '^Zelkova$' 2>/dev/null");
    return !message.empty();
  })) << "no message window";
  EXPECT_TRUE(p.running());
  // Closing the message ends the start, as failed.
  Sh("xdotool windowfocus --sync " + message.substr(0, message.find('\n')) +
     " key --clearmodifiers Return 2>/dev/null");
  EXPECT_TRUE(p.waitForExit());
}

}  // namespace
}  // namespace zk
