// The mouse over the bookmark list and the file panel in the real window:
// the wheel and the scroll strip move the rows, and a press lands on the row
// drawn under it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/components.h"
#include "app/layout.h"
#include "settings/settings_file.h"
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

// A desktop whose default application for folders only writes down what it
// was asked to open.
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

TEST(ListMouseWindow, WheelAndStripMoveTheRowsAPressOpens) {
  test::TempFolder desk;
  const std::string folders = desk.path() + "marks/";
  ::mkdir(folders.c_str(), 0755);
  test::RunningProgram p({{"links.txt", FolderBookmarks(folders)}}, RecordingDesktop(desk.path()));
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  const Layout m = ComputeLayout(g.width, g.height, ParseSettings({}), nullptr);
  const Rect box = m.component[Index(Component::BoxSearch)];
  ASSERT_GT(box.height, 8 * m.RowHeight) << "the test needs a list of more than 8 rows";
  const Rect sortByCount = m.button[Index(Btn::btnCompareFavCount)];
  p.click(sortByCount.left + sortByCount.width / 2, sortByCount.top + sortByCount.height / 2);

  // The middle button opens the bookmark on the row under the pointer. Each
  // press lands a little further right, so that two never make a double
  // click.
  const int x = box.left + 20;
  int presses = 0;
  const auto rowY = [&](int row) { return box.top + row * m.RowHeight + m.RowHeight / 2; };
  std::string expected;
  const auto opensOnRow = [&](int row, const std::string& name) {
    p.click(x + 30 * ++presses, rowY(row), 2);
    expected += folders + name + "\n";
    return test::WaitFor([&] { return test::ReadFile(desk.path() + "opened") == expected; });
  };
  EXPECT_TRUE(opensOnRow(2, "b02")) << test::ReadFile(desk.path() + "opened");

  // A notch of the wheel down scrolls by four rows; two up come back to the
  // first row and no further.
  p.click(x, rowY(5), 5);
  EXPECT_TRUE(opensOnRow(2, "b06")) << test::ReadFile(desk.path() + "opened");
  p.click(x, rowY(5), 4);
  p.click(x, rowY(5), 4);
  EXPECT_TRUE(opensOnRow(2, "b02")) << test::ReadFile(desk.path() + "opened");

  // A press halfway down the scroll strip shows the list from its middle.
  p.click(box.right() - m.ScrollW / 2, box.top + box.height / 2);
  EXPECT_TRUE(opensOnRow(0, "b20")) << test::ReadFile(desk.path() + "opened");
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
                         RecordingDesktop(desk.path()));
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

  const int x = box.left + 20;
  int presses = 0;
  const auto rowY = [&](int row) { return box.top + row * m.RowHeight + m.RowHeight / 2; };
  std::string expected;
  const auto opensOnRow = [&](int row, const std::string& name) {
    p.click(x + 30 * ++presses, rowY(row), 2);
    expected += many + "/" + name + "\n";
    return test::WaitFor([&] { return test::ReadFile(desk.path() + "opened") == expected; });
  };
  EXPECT_TRUE(opensOnRow(2, "s02")) << test::ReadFile(desk.path() + "opened");
  p.click(x, rowY(5), 5);
  EXPECT_TRUE(opensOnRow(2, "s06")) << test::ReadFile(desk.path() + "opened");
  p.click(x, rowY(5), 4);
  p.click(x, rowY(5), 4);
  EXPECT_TRUE(opensOnRow(2, "s02")) << test::ReadFile(desk.path() + "opened");
  // Halfway down the band at the right edge: the listing from its middle.
  p.click(box.right() - m.ScrollW / 2, box.top + box.height / 2);
  EXPECT_TRUE(opensOnRow(0, "s20")) << test::ReadFile(desk.path() + "opened");
}

}  // namespace
}  // namespace zk
