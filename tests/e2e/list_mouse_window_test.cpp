// The mouse over the bookmark list and the file panel in the real window:
// the wheel and the scroll strip move the rows, a press lands on the row
// drawn under it, and a button under the pointer shows it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/layout.h"
#include "core/components.h"
#include "core/text.h"
#include "settings/settings_file.h"
#include "support/file_panel_rows.h"
#include "support/program_runner.h"

namespace zk {
namespace {

constexpr int kRows = 40;

// Folder bookmarks b00..b39 whose visit counts put them in that order in the
// count order, far enough apart that a visit changes nothing.
std::string FolderBookmarks(const std::string& folder) {
  std::string links;
  for (int i = 0; i < kRows; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "b%02d", i);
    ::mkdir((folder + name).c_str(), 0755);
    links += folder + name + "^t^" + std::to_string(1000 - 10 * i) +
             "^24.01.01 00:00:00^24.01.01 00:00:00\n";
  }
  return links;
}

// Drives the list drawn in box, whose row NN opens prefix + "NN" (recorded
// in the file opened). The middle button opens the row under the pointer;
// each press lands a little further right, so that two never make a double
// click. A notch of the wheel down scrolls by four rows; two up come back to
// the first row and no further. A press halfway down the scroll strip shows
// the list from its middle.
void ExpectWheelAndStripMoveTheRows(const test::RunningProgram& p, const Rect& box, const Layout& m,
                                    const std::string& opened, const std::string& prefix) {
  const int x = box.left + 20;
  int presses = 0;
  const auto rowY = [&](int row) { return box.top + row * m.RowHeight + m.RowHeight / 2; };
  std::string expected;
  const auto opensOnRow = [&](int row, const std::string& number) {
    p.click(x + 30 * ++presses, rowY(row), 2);
    expected += prefix + number + "\n";
    return test::WaitFor([&] { return test::ReadFile(opened) == expected; });
  };
  EXPECT_TRUE(opensOnRow(2, "02")) << test::ReadFile(opened);
  p.click(x, rowY(5), 5);
  EXPECT_TRUE(opensOnRow(2, "06")) << test::ReadFile(opened);
  p.click(x, rowY(5), 4);
  p.click(x, rowY(5), 4);
  EXPECT_TRUE(opensOnRow(2, "02")) << test::ReadFile(opened);
  p.click(box.right() - m.ScrollW / 2, box.top + box.height / 2);
  EXPECT_TRUE(opensOnRow(0, "20")) << test::ReadFile(opened);
}

TEST(ListMouseWindow, WheelAndStripMoveTheRowsAPressOpens) {
  test::TempFolder desk;
  const std::string folders = desk.path() + "marks/";
  ::mkdir(folders.c_str(), 0755);
  test::RunningProgram p({{"links.txt", FolderBookmarks(folders)}},
                         test::RecordingDesktop(desk.path()));
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  const Layout m = ComputeLayout(g.width, g.height, ParseSettings({}), nullptr);
  const Rect box = m.component[Index(Component::BoxSearch)];
  ASSERT_GT(box.height, 8 * m.RowHeight) << "the test needs a list of more than 8 rows";
  const Rect sortByCount = m.button[Index(Btn::btnCompareFavCount)];
  p.click(sortByCount.left + sortByCount.width / 2, sortByCount.top + sortByCount.height / 2);

  ExpectWheelAndStripMoveTheRows(p, box, m, desk.path() + "opened", folders + "b");
}

TEST(ListMouseWindow, WheelAndBandMoveTheFilePanelAPressOpens) {
  test::TempFolder desk;
  const std::string many = desk.path() + "many";
  ::mkdir(many.c_str(), 0755);
  for (int i = 0; i < kRows; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "/s%02d", i);
    ::mkdir((many + name).c_str(), 0755);
  }
  // The search line jumps to a remembered folder once there are two, and
  // takes commands once there are more than five bookmarks.
  const std::string other = desk.path() + "other";
  ::mkdir(other.c_str(), 0755);
  std::string links;
  for (int i = 0; i < 6; ++i)
    links += "https://example.com/" + std::to_string(i) + "^t^0^24.01.01 00:00:00^^\n";
  test::RunningProgram p({{"links.txt", links}, {"dirs.txt", many + "\n" + other + "\n"}},
                         test::RecordingDesktop(desk.path()));
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  const Layout m = ComputeLayout(g.width, g.height, ParseSettings({}), nullptr);
  // The file panel sits in the explorer's right part.
  const Rect inside = m.component[Index(Component::PanelFilesInside)];
  Rect box = m.component[Index(Component::PaintBox1)];
  box.left += inside.left;
  box.top += inside.top;
  ASSERT_GT(box.height, 8 * m.RowHeight) << "the test needs a panel of more than 8 rows";
  // The remembered folder on show, its 40 folders in name order.
  p.type("many-d");
  ASSERT_TRUE(test::WaitForFilePanel(p, -1, 0));

  ExpectWheelAndStripMoveTheRows(p, box, m, desk.path() + "opened", many + "/s");
}

// A painted button is framed in the hover colour while the pointer is over
// it, and only then: the frame follows the pointer from one button to its
// neighbour and goes when the pointer leaves them.
TEST(ListMouseWindow, TheHoverFrameFollowsThePointerFromButtonToButton) {
  const std::string links = "https://example.com/^t^0^24.01.01 00:00:00^^\n";
  test::RunningProgram p({{"links.txt", links}});
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  const SettingsRecord s = ParseSettings(SplitLines(p.read("settings.txt")));
  const Layout m = ComputeLayout(g.width, g.height, s, nullptr);
  const Rect count = m.button[Index(Btn::btnCompareFavCount)];
  const Rect tag = m.button[Index(Btn::btnCompareFavTag)];
  const Rect box = m.component[Index(Component::BoxSearch)];
  // The frame's left edge, one pixel inside the button.
  auto framed = [&](const Rect& b, Color c) {
    return p.waitForPixel(b.left + 1, b.top + b.height / 2, c);
  };
  auto over = [&](const Rect& b) { p.moveTo(b.left + b.width / 2, b.top + b.height / 2); };

  over(count);
  EXPECT_TRUE(framed(count, s.ColorHover));
  EXPECT_TRUE(framed(tag, s.ColorLine));
  over(tag);
  EXPECT_TRUE(framed(tag, s.ColorHover));
  EXPECT_TRUE(framed(count, s.ColorLine));
  over(box);
  EXPECT_TRUE(framed(tag, s.ColorLine));
  EXPECT_TRUE(framed(count, s.ColorLine));
}

}  // namespace
}  // namespace zk
