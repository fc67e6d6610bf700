// The settings panel in the real window: a click on a line changes the
// setting and the whole window takes it on at once.
#include <gtest/gtest.h>

#include "app/layout.h"
#include "core/text.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"

namespace zk {
namespace {

TEST(SettingsPanel, LineHeightClickThickensTheFramesAtOnce) {
  test::RunningProgram p;
  // line-height first, so that it is the panel's top line.
  std::string settings = p.read("settings.txt");
  settings.erase(settings.find("line-height=1\n"), 14);
  settings = "line-height=1\n" + settings;
  test::WriteFile(p.path("settings.txt"), settings);
  ASSERT_TRUE(p.start());

  const Rect g = p.geometry();
  const SettingsRecord s = ParseSettings(SplitLines(settings));
  const Layout l = ComputeLayout(g.width, g.height, s, nullptr);
  const Rect close = l.button[Index(Btn::btnClose)];
  const int x = close.left + close.width / 2;
  EXPECT_EQ(p.pixel(x, close.top + 1), s.ColorLine);
  EXPECT_EQ(p.pixel(x, close.top + 2), s.ColorMain);

  p.key("F6");
  const Rect panel = l.component[Index(Component::PanelSettings)];
  // The panel's frame runs along its top edge, over the bare top bar.
  const int frameX = panel.right() - 10, frameY = panel.top + 1;
  EXPECT_EQ(p.pixel(frameX, frameY), s.ColorLine);
  const Rect memo = l.component[Index(Component::MemoSettings)];
  p.click(panel.left + memo.left + 20, panel.top + memo.top + 5);
  ASSERT_TRUE(
      test::WaitFor([&] { return p.read("settings.txt").rfind("line-height=2\n", 0) == 0; }, 20000))
      << p.read("settings.txt");
  EXPECT_TRUE(test::WaitFor([&] { return p.pixel(x, close.top + 2) == s.ColorLine; }, 20000));

  // OK closes the panel.
  const Rect ok = l.button[Index(Btn::btnSettingsClose)];
  p.click(panel.left + ok.left + ok.width / 2, panel.top + ok.top + ok.height / 2);
  EXPECT_TRUE(test::WaitFor([&] { return p.pixel(frameX, frameY) == s.ColorMain; }, 20000));
}

// A byte that is not UTF-8 (a Latin-1 "é" in a comment) must not empty the
// settings box: the lines show, a click acts on its line, and the byte stays
// in the file.
TEST(SettingsPanel, ALatinOneByteLeavesTheLinesOnShowAndInTheFile) {
  test::RunningProgram p;
  std::string settings = p.read("settings.txt");
  settings.erase(settings.find("line-height=1\n"), 14);
  settings = "line-height=1\n# caf\xe9 au lait\n" + settings;
  test::WriteFile(p.path("settings.txt"), settings);
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  const SettingsRecord s = ParseSettings(SplitLines(settings));
  const Layout l = ComputeLayout(g.width, g.height, s, nullptr);
  p.key("F6");
  const Rect panel = l.component[Index(Component::PanelSettings)];
  const Rect memo = l.component[Index(Component::MemoSettings)];
  // Text in the box: its first lines hold pixels brighter than the panel.
  const std::string shot = p.folder() + "settings.png";
  p.screenshot(shot);
  const std::string crop = std::to_string(memo.width / 2) + "x" + std::to_string(memo.height / 3) +
                           "+" + std::to_string(g.left + panel.left + memo.left) + "+" +
                           std::to_string(g.top + panel.top + memo.top);
  const std::string brightest =
      test::Sh("convert '" + shot + "' -crop " + crop + " -format '%[fx:maxima.r]' info:");
  EXPECT_GT(std::stod(brightest), 0.5) << "the settings box is empty";

  p.click(panel.left + memo.left + 20, panel.top + memo.top + 5);
  ASSERT_TRUE(test::WaitFor([&] { return p.read("settings.txt").rfind("line-height=2\n", 0) == 0; },
                            20000));
  EXPECT_NE(p.read("settings.txt").find("# caf\xe9 au lait\n"), std::string::npos);
}

}  // namespace
}  // namespace zk
