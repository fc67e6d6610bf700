#include "explorer/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <random>

#include "app/text.h"
#include "commands/explorer_commands.h"
#include "explorer/file_info.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;
using test::TempFolder;
using test::WriteFile;

void MakeDir(const std::string& path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// Sets a path's modification time to a local date-time.
void SetLocalTime(const std::string& path, int year, int month, int day, int hour = 12) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.setBookmarks({});
    MakeDir(dir);
  }
  // The names of the listing, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : f.app.state.Explorer.FileList) out.emplace_back(e.name());
    return out;
  }
  void list(const std::string& select = "") { ListFolder(f.app, dir, select); }
  std::string info() const { return f.app.state.button(Btn::btnPanelFilesNumberOf).ButtonText; }

  FakeApp f;
  TempFolder t;
  std::string dir = t.path() + "shown";
  std::string p = dir + "/";
};

TEST_F(ListingTest, NameOrderFoldersFirstWithTheFieldMarkBetweenNames) {
  for (const char* name : {"bc", "b", "b-2"}) WriteFile(p + name, "x");
  MakeDir(p + "zed");
  MakeDir(p + "Alpha");
  list();
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "zed", "b-2", "b", "bc"}));
  EXPECT_EQ(f.app.state.Explorer.FileList[2].line(),
            p + "b-2?1?" + std::string(f.app.state.Explorer.FileList[2].timeText()));
}

TEST_F(ListingTest, NamesEqualButForCaseAreOrderedByTheirSizeText) {
  WriteFile(p + "A.txt", "12345");
  WriteFile(p + "a.txt", "123456789012");
  list();
  // "12" sorts before "5" as text.
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "A.txt"}));
}

TEST_F(ListingTest, ManyFoldersKeepTheSystemOrderWhileFilesAreSorted) {
  for (int i = 0; i < 1000; ++i) MakeDir(p + "d" + std::to_string(i));
  for (const char* name : {"c", "a", "b"}) WriteFile(p + name, "");
  std::vector<std::string> system;
  DIR* d = ::opendir(dir.c_str());
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] == 'd') system.emplace_back(e->d_name);
  ::closedir(d);

  list();
  auto got = names();
  ASSERT_EQ(got.size(), 1003u);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 1000), system);
  EXPECT_EQ(std::vector<std::string>(got.begin() + 1000, got.end()),
            (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ListingTest, SizeOrderOn64BitNumbersWithFoldersLast) {
  MakeDir(p + "folder");
  WriteFile(p + "empty", "");
  WriteFile(p + "thousand", std::string(1000, 'x'));
  // A sparse file takes no room on disk.
  const int fd = ::open((p + "huge").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 3000000000LL), 0);
  ::close(fd);
  f.app.state.Explorer.SortMode = FileOrder::Size;
  list();
  EXPECT_EQ(names(), (std::vector<std::string>{"huge", "thousand", "empty", "folder"}));
  EXPECT_EQ(GetEntry(f.app, 0).Size, "3000000000");
  EXPECT_EQ(GetEntry(f.app, 3).Size, "-1");
  EXPECT_EQ(f.app.state.button(Btn::btnSortSize).IsSelected, 1);
  EXPECT_EQ(f.app.state.button(Btn::btnSortName).IsSelected, 0);
}

TEST_F(ListingTest, DateOrderNewestFirstFoldersAndFilesMixed) {
  WriteFile(p + "old", "");
  WriteFile(p + "new", "");
  MakeDir(p + "middle");
  SetLocalTime(p + "old", 2001, 1, 1);
  SetLocalTime(p + "new", 2023, 6, 1);
  SetLocalTime(p + "middle", 2010, 3, 3);
  f.app.state.Explorer.SortMode = FileOrder::Date;
  list();
  EXPECT_EQ(names(), (std::vector<std::string>{"new", "middle", "old"}));
  EXPECT_EQ(f.app.state.button(Btn::btnSortTime).IsSelected, 1);
}

TEST_F(ListingTest, SelectionWrapsAtBothEnds) {
  for (const char* name : {"a", "b", "c"}) WriteFile(p + name, "");
  list(p + "b");
  EXPECT_EQ(EntryIndex(f.app), 1);
  SelectEntry(f.app, 3);
  EXPECT_EQ(f.app.state.Explorer.SelectedPath, p + "a");
  SelectEntry(f.app, -1);
  EXPECT_EQ(f.app.state.Explorer.SelectedPath, p + "c");
  EXPECT_EQ(f.app.state.Explorer.selectedParent(), p);
  EXPECT_EQ(f.app.state.Explorer.ShownFolder, dir);
  EXPECT_EQ(f.screen.text(Component::MemoRenameFile), "c");
  EXPECT_EQ(f.app.state.button(Btn::btnPanelFilePath).ButtonText, p + "c");
  // From "not found" the next entry is the first, the previous the last.
  f.app.state.Explorer.SelectedPath = "/elsewhere";
  ExplorerNextEntry(f.app);
  EXPECT_EQ(EntryIndex(f.app), 0);
  f.app.state.Explorer.SelectedPath = "/elsewhere";
  ExplorerPreviousEntry(f.app);
  EXPECT_EQ(EntryIndex(f.app), 2);
}

TEST_F(ListingTest, SelectionPathNotThereSelectsTheFirstEntry) {
  for (const char* name : {"a", "b"}) WriteFile(p + name, "");
  list("/nowhere/b");
  EXPECT_EQ(EntryIndex(f.app), 0);
}

TEST_F(ListingTest, FarSelectionScrollsAndClosesThePanelsOverTheList) {
  for (int i = 0; i < 200; ++i) WriteFile(p + "f" + std::to_string(1000 + i), "");
  f.screen.setVisible(Component::PanelFilesBottom, true);
  f.screen.setVisible(Component::PanelFiles, false);
  list();
  EXPECT_TRUE(f.screen.visible(Component::PanelFiles));
  EXPECT_FALSE(f.screen.visible(Component::PanelFilesBottom));
  EXPECT_FALSE(f.screen.visible(Component::PanelInfo));
  const int margin = Rnd(f.app.state.Metrics.RowsFit * 0.76);
  SelectEntry(f.app, margin);
  EXPECT_EQ(f.app.state.Explorer.TopRow, 0);
  SelectEntry(f.app, margin + 1);
  EXPECT_EQ(f.app.state.Explorer.TopRow, margin + 1 - 8);
  SelectEntry(f.app, 0);
  EXPECT_EQ(f.app.state.Explorer.TopRow, -8);  // the paint clamps it
}

TEST_F(ListingTest, EmptyFolderSelectsItselfAndIsRemembered) {
  f.clock.ms = 5000;
  list();
  const auto& s = f.app.state;
  EXPECT_TRUE(s.Explorer.FileList.empty());
  EXPECT_EQ(s.Explorer.ShownFolder, dir);
  EXPECT_EQ(s.Explorer.SelectedPath, dir);
  EXPECT_EQ(s.Explorer.selectedParent(), t.path());
  EXPECT_EQ(f.screen.text(Component::MemoRenameFile), "shown");
  EXPECT_EQ(info(), "0 items   /   0 ms to load");
  EXPECT_EQ(s.button(Btn::btnPanelFilesDir).ButtonText, dir);
  EXPECT_EQ(f.read("dirs.txt"), dir + "\n");
}

TEST_F(ListingTest, FolderThatCannotBeReadListsEmptyAndSaysWhy) {
  WriteFile(p + "file", "x");
  // A path through a file cannot be read, whoever runs the test.
  ListFolder(f.app, p + "file/sub", "");
  EXPECT_TRUE(f.app.state.Explorer.FileList.empty());
  EXPECT_EQ(info(), "0 items   /   Not a directory");
  ListFolder(f.app, p + "gone", "");
  EXPECT_EQ(info(), "0 items   /   No such file or directory");
  EXPECT_EQ(f.app.state.Explorer.ShownFolder, p + "gone");
  EXPECT_TRUE(f.app.state.Explorer.Dirs.empty());
}

TEST_F(ListingTest, HiddenEntriesAndLinksFollowedDanglingLinkLeftOut) {
  MakeDir(p + "real");
  WriteFile(p + ".hidden", "abc");
  ASSERT_EQ(::symlink("real", (p + "to-real").c_str()), 0);
  ASSERT_EQ(::symlink(".hidden", (p + "to-hidden").c_str()), 0);
  ASSERT_EQ(::symlink("gone", (p + "dangling").c_str()), 0);
  list();
  EXPECT_EQ(names(), (std::vector<std::string>{"real", "to-real", ".hidden", "to-hidden"}));
  EXPECT_EQ(GetEntry(f.app, 1).Size, "-1");
  EXPECT_EQ(GetEntry(f.app, 3).Size, "3");
  EXPECT_EQ(info().substr(0, 15), "4 items   /   0");
}

TEST_F(ListingTest, NameWithTheFieldMarkKeepsItsTruePath) {
  WriteFile(p + "what?.txt", "12");
  WriteFile(p + "plain", "");
  list();
  ASSERT_EQ(f.app.state.Explorer.FileList.size(), 2u);
  const FilesRecord r = GetEntry(f.app, 1);
  EXPECT_EQ(r.Path, p + "what?.txt");
  EXPECT_EQ(r.Size, "2");
  SelectEntry(f.app, 1);
  EXPECT_EQ(f.app.state.Explorer.SelectedPath, p + "what?.txt");
  EXPECT_EQ(EntryIndex(f.app), 1);
  ExplorerOpenEntry(f.app);
  EXPECT_EQ(f.desktop.paths, (std::vector<std::string>{p + "what?.txt"}));
}

TEST_F(ListingTest, GetEntryOutsideTheListIsEmpty) {
  WriteFile(p + "a", "");
  list();
  for (int i : {-1, 1}) {
    const FilesRecord r = GetEntry(f.app, i);
    EXPECT_EQ(r.Path + r.Size + r.Time, "");
  }
  EXPECT_EQ(GetEntry(f.app, 0).Path, p + "a");
}

TEST(FileEntry, LineAndFields) {
  const FileEntry folder("/x/y", -1, 1700000000);
  EXPECT_EQ(folder.line(), "/x/y?-1?1700000000");
  EXPECT_TRUE(folder.isFolder());
  const FileEntry file("/x/a?b", 12, -5);
  EXPECT_EQ(file.line(), "/x/a?b?12?-5");
  EXPECT_EQ(file.path(), "/x/a?b");
  EXPECT_EQ(file.name(), "a?b");
  EXPECT_EQ(file.sizeText(), "12");
  EXPECT_EQ(file.timeText(), "-5");
}

// The name order against the plain rule: upper-case the ASCII letters of
// both lines, then compare bytes as unsigned values.
TEST(NameLineLess, MatchesThePlainComparison) {
  std::mt19937 rng(7);
  const std::string alphabet =
      "aAbB?-. z\xC3\xA9\xFF"
      "09";
  auto random = [&] {
    std::string s;
    const int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int k = 0; k < 20000; ++k) {
    const std::string a = random(), b = random();
    const bool want = AsciiUpper(a) < AsciiUpper(b);
    ASSERT_EQ(NameLineLess(a, b), want) << a << " | " << b;
  }
}

TEST(ClampTopRow, LastScreenStartsTenRowsBeforeTheEnd) {
  EXPECT_EQ(ClampTopRow(30, 25), 15);
  EXPECT_EQ(ClampTopRow(30, 5), 0);
  EXPECT_EQ(ClampTopRow(-8, 100), 0);
  EXPECT_EQ(ClampTopRow(7, 100), 7);
}

TEST_F(ListingTest, FileInfoOfFilesAndFolders) {
  WriteFile(p + "f", std::string(1500, 'x'));
  SetLocalTime(p + "f", 2024, 4, 25, 9);
  SetLocalTime(dir, 2024, 5, 5, 9);
  f.clock.time = {2024, 5, 5, 9, 3, 7};
  const TFileInfo file = GetFileInfo(f.app, p + "f");
  EXPECT_EQ(file.Size, 1500);
  EXPECT_EQ(file.SizeText, "1.50 KB  /  1 500 bytes");
  EXPECT_EQ(file.DateText, "2024.04.25");
  EXPECT_EQ(file.AgeText, "10 days");
  const TFileInfo folder = GetFileInfo(f.app, dir);
  EXPECT_EQ(folder.Size, -1);
  EXPECT_EQ(folder.SizeText, "dir");
  EXPECT_EQ(folder.AgeText, "0 days");
  const TFileInfo none = GetFileInfo(f.app, p + "none");
  EXPECT_EQ(none.Size, 0);
  EXPECT_EQ(none.SizeText + none.DateText + none.AgeText, "");
}

}  // namespace
}  // namespace zk
