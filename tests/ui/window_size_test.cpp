// The window's size on an X display: it asks to float at its own size, and
// whatever size another program gives it, it lays out and paints for that.
#include <gtest/gtest.h>

#include <string>

#include "app/layout.h"
#include "core/text.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"

namespace zk {
namespace {

using test::RunningProgram;
using test::Sh;

bool Black(Color c) {
  return Red(c) < 6 && Green(c) < 6 && Blue(c) < 6;
}

TEST(WindowSize, AsksForItsOwnSizeAndFollowsASizeGivenFromOutside) {
  RunningProgram p;
  ASSERT_TRUE(p.start());
  // Smallest and largest size agree: tiling window managers let it float.
  // The hints and the size reach the X server a moment after the caption.
  std::string hints;
  std::string size;
  EXPECT_TRUE(test::WaitFor([&] {
    const Rect g = p.geometry();
    hints = Sh("xprop -id " + p.window() + " WM_NORMAL_HINTS");
    size = std::to_string(g.width) + " by " + std::to_string(g.height);
    return hints.find("minimum size: " + size) != std::string::npos &&
           hints.find("maximum size: " + size) != std::string::npos;
  })) << size
      << "\n"
      << hints;

  // A tiling window manager gives it another size all the same; here the
  // test does, with no window manager in between.
  const SettingsRecord s = ParseSettings(SplitLines(p.read("settings.txt")));
  struct Size {
    int width, height;
  };
  for (const Size given : {Size{640, 760}, Size{1270, 790}}) {
    // At the screen's corner, so that all of it is on the screen.
    Sh("xdotool windowmove " + p.window() + " 0 0 windowsize " + p.window() + " " +
       std::to_string(given.width) + " " + std::to_string(given.height));
    ASSERT_TRUE(test::WaitFor([&] {
      const Rect now = p.geometry();
      return now.left == 0 && now.top == 0 && now.width == given.width &&
             now.height == given.height;
    }));
    const Layout l = ComputeLayout(given.width, given.height, s, nullptr);
    const Rect close = l.button[Index(Btn::btnClose)];
    // The close button sits at the new right edge, and nothing is left black.
    EXPECT_TRUE(test::WaitFor([&] {
      return p.pixel(close.left + close.width / 2, close.top + 1) == s.ColorLine;
    })) << given.width
        << "x" << given.height << ": " << p.pixel(close.left + close.width / 2, close.top + 1);
    for (const auto& [x, y] : {std::pair{given.width - 3, given.height - 3},
                               std::pair{given.width - 3, given.height / 2},
                               std::pair{given.width / 2, given.height - 3}})
      EXPECT_FALSE(Black(p.pixel(x, y)))
          << x << "," << y << " in " << given.width << "x" << given.height;
  }
  EXPECT_TRUE(p.running());
}

}  // namespace
}  // namespace zk
