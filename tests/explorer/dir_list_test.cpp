/*
 * Checks the list of remembered folders, first in memory and then through its file. DirList keeps
 * its entries sorted and unique, LoadDirList fills it from dirs.txt without looking at the disk,
 * and AddDir drops what is not an existing folder before it writes the list back. EntrySize tells
 * folders and missing paths from files by negative results. The fake app carries the list and the
 * save state from one call to the next.
 */
#include "explorer/dir_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/settings_file.h"
#include "support/fakes.h"

namespace zk {
namespace {

TEST(DirList, SortedIgnoringCaseWithoutDuplicates) {
  DirList d;
  EXPECT_TRUE(d.add("/home/ann/Docs"));
  EXPECT_FALSE(d.add("/home/ann/docs"));
  EXPECT_TRUE(d.add("/a/b"));
  EXPECT_TRUE(d.add("/home/Bob"));
  EXPECT_TRUE(d.add("/home/ann/Zed"));
  EXPECT_TRUE(d.add("/bad/\xff"));
  // By plain bytes "Bob" would come before "ann"; ignoring case puts it last. The spelling added
  // first, Docs, is the one that stays.
  const std::vector<std::string> want = {"/a/b", "/bad/\xff", "/home/ann/Docs", "/home/ann/Zed",
                                         "/home/Bob"};
  EXPECT_EQ(d.lines(), want);
  d.removeAt(0);
  EXPECT_EQ(d[0], "/bad/\xff");
}

TEST(EntrySize, TellsFoldersFilesAndNothingFollowingLinks) {
  test::TempFolder t;
  const std::string p = t.path();
  ::mkdir((p + "dir").c_str(), 0755);
  test::WriteFile(p + "empty", "");
  test::WriteFile(p + "five", "12345");
  ASSERT_EQ(::symlink("dir", (p + "to-dir").c_str()), 0);
  ASSERT_EQ(::symlink("gone", (p + "dangling").c_str()), 0);
  EXPECT_EQ(EntrySize(p + "dir"), -1);
  EXPECT_EQ(EntrySize(p + "to-dir"), -1);
  EXPECT_EQ(EntrySize(p + "dangling"), -2);
  EXPECT_EQ(EntrySize(p + "nothing"), -2);
  EXPECT_EQ(EntrySize(p + "empty"), 0);
  EXPECT_EQ(EntrySize(p + "five"), 5);
}

TEST(DirList, LoadsUnsortedFileAndWritesItBackCleanAfterPruning) {
  test::FakeApp f;
  test::TempFolder t;
  const std::string a = t.path() + "Alpha", b = t.path() + "beta", file = t.path() + "file";
  ::mkdir(a.c_str(), 0755);
  ::mkdir(b.c_str(), 0755);
  test::WriteFile(file, "x");
  // Six lines give five entries: the second beta counts as a duplicate although the first one ends
  // in a carriage return.
  f.write("dirs.txt", b + "\r\n" + a + "\n" + b + "\n\n" + file + "\n" + t.path() + "deleted\n");
  LoadDirList(f.app);
  EXPECT_EQ(f.app.state.Explorer.Dirs.size(), 5u);  // empty line, a, b, file, deleted

  AddDir(f.app, t.path() + "alpha/");  // same folder as Alpha, other case
  EXPECT_EQ(f.read("dirs.txt"), a + "\n" + b + "\n");
  EXPECT_GT(f.screen.repaints[Index(Component::PaintBoxDirs)], 0);
}

TEST(DirList, UnreadableFileIsReportedAndTheProgramGoesOnWithoutIt) {
  test::FakeApp f;
  if (::geteuid() == 0) {
    // Root reads any file; this one fails to read for everybody.
    ASSERT_EQ(::symlink("/proc/self/mem", f.path("dirs.txt").c_str()), 0);
  } else {
    f.write("dirs.txt", "/tmp\n");
    ::chmod(f.path("dirs.txt").c_str(), 0000);
  }
  // An entry from before the load shows that a failed load empties the list.
  f.app.state.Explorer.Dirs.add("/left/over");
  ASSERT_NO_THROW(LoadDirList(f.app));
  EXPECT_EQ(f.app.state.Explorer.Dirs.size(), 0u);
  EXPECT_TRUE(f.app.state.Saves[DataFile::Dirs].unreadable);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find("dirs.txt"), std::string::npos);

  // The file the user may still repair is never written over.
  AddDir(f.app, "/tmp/");
  // The second message comes from AddDir, which reports that it does not save.
  EXPECT_EQ(f.dialogs.messages.size(), 2u);
  if (::geteuid() != 0) {
    ::chmod(f.path("dirs.txt").c_str(), 0644);
    EXPECT_EQ(f.read("dirs.txt"), "/tmp\n");
  } else {
    struct stat st {};
    ASSERT_EQ(::lstat(f.path("dirs.txt").c_str(), &st), 0);
    // A save that put a new file in its place would have turned the link into a regular file.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

TEST(DirList, RootStaysRootAndRemovedRowIsWrittenOnlyByTheNextAdd) {
  test::FakeApp f;
  // The slash at the end of "/tmp/" is cut, but cutting it from "/" would leave an empty path.
  AddDir(f.app, "/");
  EXPECT_EQ(f.read("dirs.txt"), "/\n");
  f.app.state.Explorer.Dirs.removeAt(0);
  EXPECT_EQ(f.read("dirs.txt"), "/\n");
  AddDir(f.app, "/tmp/");
  EXPECT_EQ(f.read("dirs.txt"), "/tmp\n");
}

}  // namespace
}  // namespace zk
