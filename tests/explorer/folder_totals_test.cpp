#include "explorer/folder_totals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/explorer_commands.h"
#include "explorer/entry_details.h"
#include "explorer/listing.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::TempFolder;
using test::WriteFile;

void Sparse(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

TEST(FolderTotals, CountsEverythingBelowAndEndsOnALinkCycle) {
  TempFolder t;
  const std::string p = t.path();
  ::mkdir((p + "a").c_str(), 0755);
  ::mkdir((p + "a/b").c_str(), 0755);
  ::mkdir((p + "a/.c").c_str(), 0755);
  WriteFile(p + "a/one", "1");
  WriteFile(p + "a/b/two", "22");
  WriteFile(p + "a/.c/.three", "333");
  // Back up to a: counted as a folder once, never walked again.
  ASSERT_EQ(::symlink("..", (p + "a/b/up").c_str()), 0);
  ASSERT_EQ(::symlink("missing", (p + "a/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("one", (p + "a/to-one").c_str()), 0);
  const FolderTotalsResult r = FolderTotals(p + "a");
  EXPECT_EQ(r.bytes, 1 + 2 + 3 + 1);
  EXPECT_EQ(r.files, 4);
  EXPECT_EQ(r.folders, 3);  // b, .c, up
}

TEST(FolderTotals, NothingForAFileOrAMissingFolder) {
  TempFolder t;
  WriteFile(t.path() + "f", "abc");
  EXPECT_EQ(FolderTotals(t.path() + "f").files, 0);
  EXPECT_EQ(FolderTotals(t.path() + "gone").folders, 0);
}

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
  Sparse(dir + "/one", 3000000000LL);
  Sparse(dir + "/sub/two", 3000000000LL);
  ListFolder(f.app, t.path(), "");
  ASSERT_EQ(f.app.state.SelectedPath, dir);
  ShowEntryDetails(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelFilesBottom));
  EXPECT_EQ(details(), "   6.00 GB   /   6 000 000 000 bytes   /   Dirs: 1   /   Files: 2");
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnFileDel));
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnMD5));
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnImgResize));
  EXPECT_EQ(f.screen.focus, Component::MemoRenameFile);
  EXPECT_EQ(f.screen.calls.back(), "caretAt MemoRenameFile 3");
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
  SelectEntry(f.app, 0);
  f.worker.runPending();
  EXPECT_EQ(details(), "   \u2026");
  EXPECT_FALSE(f.screen.buttonVisible(Btn::btnFileDel));
}

TEST_F(DetailsTest, FileShowsSizeDateAndAgeWithTheCaretBeforeTheExtension) {
  WriteFile(dir + "/photo.jpeg", std::string(2500, 'x'));
  ListFolder(f.app, dir, "");
  f.screen.setButtonVisible(Btn::btnMD5, false);
  ShowEntryDetails(f.app);
  EXPECT_EQ(f.screen.calls.back(), "caretAt MemoRenameFile 5");
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnMD5));
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnFileDel));
  EXPECT_TRUE(f.screen.buttonVisible(Btn::btnImgResize));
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
