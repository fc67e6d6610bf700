/*
 * Checks the recursive count of a folder's bytes, files and subfolders, and the details panel that
 * shows it. The count runs on real files in a temporary folder. The panel tests list a folder
 * first, because ShowEntryDetails works on the selected entry, then read the text and the visible
 * buttons back from the fake app. The total passes through the fake worker: it is there when
 * ShowEntryDetails returns, unless holdWork keeps it back until runPending.
 */
#include "explorer/folder_totals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/explorer_commands.h"
#include "commands/file_commands.h"
#include "explorer/entry_details.h"
#include "explorer/listing.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::TempFolder;
using test::WriteFile;

// Makes a file of the given length without writing data, so gigabytes cost next to no disk where
// the file system keeps holes. A failed ASSERT leaves this helper, not the test that called it.
void Sparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

TEST(FolderTotals, CountsEverythingBelowAndEachLinkAsTheSmallFileItIs) {
  TempFolder t;
  const std::string p = t.path();
  ::mkdir((p + "a").c_str(), 0755);
  ::mkdir((p + "a/b").c_str(), 0755);
  ::mkdir((p + "a/.c").c_str(), 0755);
  WriteFile(p + "a/one", "1");
  WriteFile(p + "a/b/two", "22");
  WriteFile(p + "a/.c/.three", "333");
  // A link's own size is the length of what it names; what it leads to is
  // not below the folder.
  ASSERT_EQ(::symlink("..", (p + "a/b/up").c_str()), 0);
  ASSERT_EQ(::symlink("missing", (p + "a/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("one", (p + "a/to-one").c_str()), 0);
  const FolderTotalsResult r = FolderTotals(p + "a");
  // The three files hold 1, 2 and 3 bytes; the links add the lengths of "..", "missing" and "one":
  // 2, 7 and 3.
  EXPECT_EQ(r.bytes, 1 + 2 + 3 + 2 + 7 + 3);
  EXPECT_EQ(r.files, 6);
  // The folder asked about is not counted itself, and the link "up" is among the files although it
  // leads to a folder.
  EXPECT_EQ(r.folders, 2);  // b, .c
}

// What deleting the folder would remove: the link, not the whole disk.
TEST(FolderTotals, AFolderHoldingALinkToTheRootIsTiny) {
  TempFolder t;
  const std::string p = t.path();
  ::mkdir((p + "a").c_str(), 0755);
  ASSERT_EQ(::symlink("/", (p + "a/root").c_str()), 0);
  const FolderTotalsResult r = FolderTotals(p + "a");
  EXPECT_EQ(r.bytes, 1);
  EXPECT_EQ(r.files, 1);
  EXPECT_EQ(r.folders, 0);
}

TEST(FolderTotals, NothingForAFileOrAMissingFolder) {
  TempFolder t;
  WriteFile(t.path() + "f", "abc");
  EXPECT_EQ(FolderTotals(t.path() + "f").files, 0);
  EXPECT_EQ(FolderTotals(t.path() + "gone").folders, 0);
}

// t must be declared before dir, which is built from its path. Until a test adds more, dir is the
// sole entry of that path, so listing it selects dir.
class DetailsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.setBookmarks({});
    ::mkdir(dir.c_str(), 0755);
  }
  std::string details() const { return f.app.state.button(Btn::btnPanelFilesInfo).ButtonText; }
  test::FakeApp f;
  TempFolder t;
  std::string dir = t.path() + "big";
};

TEST_F(DetailsTest, BigFolderShowsItsTotalsAndCannotBeDeleted) {
  ::mkdir((dir + "/sub").c_str(), 0755);
  // Each size is past the signed 32-bit range, and the sum of 6 000 000 000 is past the unsigned
  // one too.
  Sparse(dir + "/one", 3000000000LL);
  Sparse(dir + "/sub/two", 3000000000LL);
  ListFolder(f.app, t.path(), "");
  ASSERT_EQ(f.app.state.Explorer.selectedPath(), dir);
  ShowEntryDetails(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelFilesBottom));
  EXPECT_EQ(details(), "   6.00 GB   /   6 000 000 000 bytes   /   Dirs: 1   /   Files: 2");
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnFileDel));
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnMD5));
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnImgResize));
  EXPECT_EQ(f.screen.focus, Component::MemoRenameFile);
  // "big" has no extension, so the caret goes to its end, after 3 characters.
  EXPECT_EQ(f.screen.calls.back(), "caretAt MemoRenameFile 3");
}

// F8 on a link to a big folder removes only the link, so the delete button
// shows whatever lies behind it.
TEST_F(DetailsTest, ALinkToABigFolderCanBeDeleted) {
  Sparse(dir + "/one", 6000000000LL);
  const std::string link = t.path() + "link";
  ASSERT_EQ(::symlink(dir.c_str(), link.c_str()), 0);
  ListFolder(f.app, t.path(), link);
  ASSERT_EQ(f.app.state.Explorer.selectedPath(), link);
  ShowEntryDetails(f.app);
  // The selected link is followed to count what it leads to, unlike a link met inside a folder.
  EXPECT_EQ(details(), "   6.00 GB   /   6 000 000 000 bytes   /   Dirs: 0   /   Files: 1");
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnFileDel));
}

// An edited name left unapplied does not colour the next entry's name.
TEST_F(DetailsTest, TheRenameBoxStartsBrightForEachEntry) {
  WriteFile(dir + "/a.txt", "a");
  WriteFile(dir + "/b.txt", "b");
  f.app.state.Settings.ColorBright = MakeColor(250, 250, 250);
  f.app.state.Settings.ColorDocument = MakeColor(183, 183, 255);
  ListFolder(f.app, dir, dir + "/a.txt");
  ShowEntryDetails(f.app);
  f.screen.setText(Component::MemoRenameFile, "a-edited.txt");
  MemoRenameFileKeyUp(f.app);
  // Shows that the edit did change the colour; without this the last check could pass for no
  // reason.
  ASSERT_EQ(f.screen.textColors[Index(Component::MemoRenameFile)], MakeColor(183, 183, 255));
  SelectEntry(f.app, 1);
  ASSERT_EQ(f.app.state.Explorer.selectedPath(), dir + "/b.txt");
  ShowEntryDetails(f.app);
  EXPECT_EQ(f.screen.textColors[Index(Component::MemoRenameFile)], MakeColor(250, 250, 250));
}

TEST_F(DetailsTest, TotalShowsAnEllipsisUntilDoneAndAStaleOneIsDropped) {
  WriteFile(dir + "/x", "12345");
  ListFolder(f.app, t.path(), "");
  f.worker.holdWork = true;
  ShowEntryDetails(f.app);
  EXPECT_EQ(details(), "   \u2026");
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnFileDel));
  f.worker.runPending();
  EXPECT_EQ(details(), "   5.00 B   /   5 bytes   /   Dirs: 0   /   Files: 1");
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnFileDel));

  // The user moves on before the total arrives.
  ShowEntryDetails(f.app);
  // Index 0 is the same folder again, so it is the act of selecting, not a changed path, that
  // makes the awaited total stale.
  SelectEntry(f.app, 0);
  f.worker.runPending();
  EXPECT_EQ(details(), "   \u2026");
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnFileDel));
}

TEST_F(DetailsTest, FileShowsSizeDateAndAgeWithTheCaretBeforeTheExtension) {
  WriteFile(dir + "/photo.jpeg", std::string(2500, 'x'));
  ListFolder(f.app, dir, "");
  // Hidden beforehand, so the check below shows that ShowEntryDetails turns it on.
  f.screen.setButtonVisible(Btn::btnMD5, false);
  ShowEntryDetails(f.app);
  EXPECT_EQ(f.screen.calls.back(), "caretAt MemoRenameFile 5");
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnMD5));
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnFileDel));
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnImgResize));
  // The 31 characters end where the date begins, which depends on the day of the run.
  EXPECT_EQ(details().substr(0, 31), "   2.50 KB  /  2 500 bytes  /  ");
  EXPECT_NE(details().find(" days"), std::string::npos);

  WriteFile(dir + "/notes", "");
  ListFolder(f.app, dir, dir + "/notes");
  ShowEntryDetails(f.app);
  EXPECT_EQ(f.screen.calls.back(), "caretAt MemoRenameFile 5");
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnImgResize));
}

}  // namespace
}  // namespace zk
