/*
 * Sends presses, double clicks and wheel turns to the handlers of the file and folder panels and
 * checks what is selected, scrolled or opened. A press finds its entry by adding the row under the
 * pointer to the top row. A double click carries no position, so it acts on what was selected or
 * shown before it. The results are read from the shared Explorer state, the fake screen and the
 * fake desktop.
 */
#include "explorer/file_mouse.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "explorer/listing.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::WriteFile;

class FileMouseTest : public ::testing::Test {
 protected:
  // Lists 42 entries: sub at index 0, f100.txt to f139.txt at 1 to 40 and z.png at 41. The tests
  // rely on these positions.
  void SetUp() override {
    f.setBookmarks({});
    ::mkdir(dir.c_str(), 0755);
    ::mkdir((dir + "/sub").c_str(), 0755);
    for (int i = 0; i < 40; ++i) WriteFile(dir + "/f" + std::to_string(100 + i) + ".txt", "");
    WriteFile(dir + "/z.png", "");
    ListFolder(f.app, dir, "");
  }
  int row() const { return f.app.state.Metrics.RowHeight; }
  void press(MouseButton b, int x, int y) { PaintBox1MouseDown(f.app, b, x, y, W, H); }
  static constexpr int W = 700;
  static constexpr int H = 600;
  test::FakeApp f;
  test::TempFolder t;
  // Must stay below t: members are initialised in the order they are declared, and this one reads
  // t's path.
  std::string dir = t.path() + "d";
};

TEST_F(FileMouseTest, PressSelectsTheRowUnderThePointer) {
  f.app.state.Explorer.scrollTo(10);
  press(MouseButton::Left, 50, 2 * row() + 1);
  EXPECT_EQ(EntryIndex(f.app), 12);
  EXPECT_FALSE(f.screen.visible(Component::PanelFilesBottom));
}

TEST_F(FileMouseTest, PressBelowTheLastRowListsTheFolderAgain) {
  f.app.state.Explorer.scrollTo(30);  // the paint shows 31..42
  SelectEntry(f.app, 35);
  WriteFile(dir + "/a-new.txt", "");
  // 30 + 20 = 50 is past the last index, 41, so no entry is hit and the new file makes 43.
  press(MouseButton::Left, 50, 20 * row());
  EXPECT_EQ(f.app.state.Explorer.FileList.size(), 43u);
  EXPECT_EQ(EntryIndex(f.app), 0);
}

TEST_F(FileMouseTest, ScrollBandSetsTheTopRow) {
  const int band = W - f.app.state.Metrics.ScrollW + 1;
  press(MouseButton::Left, band, H / 2);
  // (300 * 42 - 1) / 600 is 20.998 before rounding. The press counts as scrolling, so the
  // selection stays on entry 0.
  EXPECT_EQ(f.app.state.Explorer.topRow(), Rnd((H / 2 * 42.0 - 1) / H));
  EXPECT_EQ(EntryIndex(f.app), 0);
}

TEST_F(FileMouseTest, RightButtonShowsDetailsMiddleOpens) {
  press(MouseButton::Right, 50, 1);
  EXPECT_TRUE(f.screen.visible(Component::PanelFilesBottom));
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), dir + "/sub");
  press(MouseButton::Middle, 50, row() + 1);
  // Row 41 is z.png. It goes to the viewer and not to the desktop, whose list keeps just f100.txt.
  press(MouseButton::Middle, 50, 41 * row() + 1);
  EXPECT_EQ(f.desktop.paths, std::vector<std::string>{dir + "/f100.txt"});
  EXPECT_TRUE(f.screen.visible(Component::PanelImageViewer)) << "an image opens in the viewer";
}

TEST_F(FileMouseTest, DoubleClickEntersAFolderOrOpensAFile) {
  press(MouseButton::Left, 50, row() + 1);
  PaintBox1DblClick(f.app);
  EXPECT_EQ(f.desktop.paths, (std::vector<std::string>{dir + "/f100.txt"}));
  SelectEntry(f.app, 0);
  PaintBox1DblClick(f.app);
  EXPECT_EQ(f.app.state.Explorer.ShownFolder, dir + "/sub");
}

TEST_F(FileMouseTest, WheelScrollsByFourAndClosesPanels) {
  f.screen.setVisible(Component::PanelFilesBottom, true);
  // Three notches of four rows lead to row 12, and one notch back to row 8.
  for (int i = 0; i < 3; ++i) PaintBox1MouseWheel(f.app, -120);
  EXPECT_EQ(f.app.state.Explorer.topRow(), 12);
  PaintBox1MouseWheel(f.app, 120);
  EXPECT_EQ(f.app.state.Explorer.topRow(), 8);
  EXPECT_FALSE(f.screen.visible(Component::PanelFilesBottom));
}

TEST_F(FileMouseTest, FolderPanelListsOrRemovesARow) {
  auto& s = f.app.state;
  s.Explorer.Dirs.add(t.path() + "gone");
  // ListFolder in SetUp has already remembered d.
  ASSERT_EQ(s.Explorer.Dirs.size(), 2u);  // d, gone
  const int rowH = s.Metrics.DirRowHeight;
  PaintBoxDirsMouseDown(f.app, MouseButton::Right, rowH + 1);
  EXPECT_EQ(s.Explorer.Dirs.lines(), (std::vector<std::string>{dir}));
  const std::string selected = s.Explorer.selectedPath();
  PaintBoxDirsMouseDown(f.app, MouseButton::Left, 5 * rowH);  // below the last row
  PaintBoxDirsMouseDown(f.app, MouseButton::Left, 1);
  EXPECT_EQ(s.Explorer.selectedPath(), selected);
  EXPECT_EQ(s.Explorer.ShownFolder, dir);
  PaintBoxDirsDblClick(f.app);
  EXPECT_EQ(f.desktop.paths, (std::vector<std::string>{dir}));
}

}  // namespace
}  // namespace zk
