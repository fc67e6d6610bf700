/*
 * Checks how a folder is read, ordered, shown piece by piece and selected from. Most tests go
 * through ListFolder on a fake app and look at the state it leaves: the entries, the selection,
 * the info text and the visible panels. The fake worker finishes a listing at once unless holdWork
 * is set; then each listing waits in pending as a pair, the read and the delivery of its result,
 * and the parts the read sends wait in posted. Tests run these by hand to choose the order of
 * events. The comparison, the row clamp, the entry fields and the stopped read are also tested
 * without the app.
 */
#include "explorer/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "app/window.h"
#include "commands/explorer_commands.h"
#include "core/text.h"
#include "explorer/file_info.h"
#include "settings/settings_panel.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;
using test::TempFolder;
using test::WriteFile;

// Makes one level, so the parent must exist, and a folder already there is a failure.
void MakeDir(const std::string& path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// Sets a path's modification time to a local date-time.
void SetLocalTime(const std::string& path, int year, int month, int day, int hour = 12) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  // A negative value lets mktime work out whether daylight saving applied on that date.
  tm.tm_isdst = -1;
  // The first time is that of access, the second that of modification.
  const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// dir has no slash at its end and p has one. Both are built from the members above them, so the
// order of declaration matters.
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
  // The whole line is compared, with "?" after the name, and in ASCII "-" comes before "?" and "?"
  // before "C". So "b-2?" precedes "b?", which precedes "BC?"; bare names would put "b" first.
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "zed", "b-2", "b", "bc"}));
  EXPECT_EQ(f.app.state.Explorer.FileList[2].line(),
            p + "b-2?1?" + std::string(f.app.state.Explorer.FileList[2].timeText()));
}

TEST_F(ListingTest, NamesEqualButForCaseAreOrderedByTheirSizeText) {
  // Upper-cased, both lines are alike up to the mark after the name, so the sizes 5 and 12 decide.
  // The test needs a file system that tells the two names apart.
  WriteFile(p + "A.txt", "12345");
  WriteFile(p + "a.txt", "123456789012");
  list();
  // "12" sorts before "5" as text.
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "A.txt"}));
}

TEST_F(ListingTest, ManyFoldersKeepTheSystemOrderWhileFilesAreSorted) {
  for (int i = 0; i < 1000; ++i) MakeDir(p + "d" + std::to_string(i));
  for (const char* name : {"c", "a", "b"}) WriteFile(p + name, "");
  // The expected order is read straight from the folder, which nothing changes between this and
  // the listing. The test on the first letter leaves out the three files, "." and "..".
  std::vector<std::string> system;
  DIR* d = ::opendir(dir.c_str());
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] == 'd') system.emplace_back(e->d_name);
  ::closedir(d);

  list();
  auto got = names();
  // Must stop the test here: with fewer entries the slices below would reach past the end.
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
  // 3 000 000 000 does not fit a signed 32-bit number and would turn negative there, sorting below
  // the empty file.
  ASSERT_EQ(::ftruncate(fd, 3000000000LL), 0);
  ::close(fd);
  f.app.state.Explorer.SortMode = FileOrder::Size;
  list();
  // A folder's size is -1, which puts it after the empty file with its 0.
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
  // Set once all entries exist, because writing a file gives it a new time.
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
  // With three entries, 3 is one past the end and wraps to 0; -1 below wraps to 2.
  SelectEntry(f.app, 3);
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), p + "a");
  SelectEntry(f.app, -1);
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), p + "c");
  // The parent keeps its slash at the end, while the shown folder has none.
  EXPECT_EQ(f.app.state.Explorer.selectedParent(), p);
  EXPECT_EQ(f.app.state.Explorer.ShownFolder, dir);
  EXPECT_EQ(f.screen.text(Component::MemoRenameFile), "c");
  EXPECT_EQ(f.app.state.button(Btn::btnPanelFilePath).ButtonText, p + "c");
  // From "not found" the next entry is the first, the previous the last.
  f.app.state.Explorer.select("/elsewhere");
  ExplorerNextEntry(f.app);
  EXPECT_EQ(EntryIndex(f.app), 0);
  // Needed again, because the step before moved the selection to a real entry.
  f.app.state.Explorer.select("/elsewhere");
  ExplorerPreviousEntry(f.app);
  EXPECT_EQ(EntryIndex(f.app), 2);
}

TEST_F(ListingTest, SelectionPathNotThereSelectsTheFirstEntry) {
  for (const char* name : {"a", "b"}) WriteFile(p + name, "");
  // The folder does hold a "b", at index 1, but the whole path has to match, not just the name.
  list("/nowhere/b");
  EXPECT_EQ(EntryIndex(f.app), 0);
}

TEST_F(ListingTest, FarSelectionScrollsAndClosesThePanelsOverTheList) {
  for (int i = 0; i < 200; ++i) WriteFile(p + "f" + std::to_string(1000 + i), "");
  // Both panels start in the opposite state, so the checks below see the listing change them.
  f.screen.setVisible(Component::PanelFilesBottom, true);
  f.screen.setVisible(Component::PanelFiles, false);
  list();
  EXPECT_TRUE(f.screen.visible(Component::PanelFiles));
  EXPECT_FALSE(f.screen.visible(Component::PanelFilesBottom));
  EXPECT_FALSE(f.screen.visible(Component::PanelInfo));
  // Up to this row the list stays at its top; one row further it scrolls so that 8 rows remain
  // above the selection. If 25 rows fit, the margin is 19, and selecting entry 20 makes 12 the top
  // row.
  const int margin = Rnd(f.app.state.Metrics.RowsFit * 0.76);
  SelectEntry(f.app, margin);
  EXPECT_EQ(f.app.state.Explorer.topRow(), 0);
  SelectEntry(f.app, margin + 1);
  EXPECT_EQ(f.app.state.Explorer.topRow(), margin + 1 - 8);
  SelectEntry(f.app, 0);
  EXPECT_EQ(f.app.state.Explorer.topRow(), 0);  // 8 rows above it: none, so the list's top
}

TEST_F(ListingTest, EmptyFolderSelectsItselfAndIsRemembered) {
  // The fake clock does not advance during the read, so the load takes 0 ms whatever time it
  // starts from.
  f.clock.ms = 5000;
  list();
  const auto& s = f.app.state;
  EXPECT_TRUE(s.Explorer.FileList.empty());
  EXPECT_EQ(s.Explorer.ShownFolder, dir);
  // With no entry to select, the folder itself becomes the selected path, and its parent the
  // selected parent.
  EXPECT_EQ(s.Explorer.selectedPath(), dir);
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
  // The system's text for the error stands where the load time would be.
  EXPECT_EQ(info(), "0 items   /   Not a directory");
  ListFolder(f.app, p + "gone", "");
  EXPECT_EQ(info(), "0 items   /   No such file or directory");
  // The folder that failed is still the one shown, but it is not added to the remembered folders.
  EXPECT_EQ(f.app.state.Explorer.ShownFolder, p + "gone");
  EXPECT_TRUE(f.app.state.Explorer.Dirs.empty());
}

TEST_F(ListingTest, HiddenEntriesAndLinksFollowedDanglingLinkLeftOut) {
  MakeDir(p + "real");
  WriteFile(p + ".hidden", "abc");
  // Relative targets are resolved from the folder that holds the link, so "real" means the one
  // beside it.
  ASSERT_EQ(::symlink("real", (p + "to-real").c_str()), 0);
  ASSERT_EQ(::symlink(".hidden", (p + "to-hidden").c_str()), 0);
  ASSERT_EQ(::symlink("gone", (p + "dangling").c_str()), 0);
  list();
  // A link to a folder is placed among the folders, and a link to a file among the files.
  EXPECT_EQ(names(), (std::vector<std::string>{"real", "to-real", ".hidden", "to-hidden"}));
  EXPECT_EQ(GetEntry(f.app, 1).Size, "-1");
  // The size of .hidden, not the 7 characters of the link's target.
  EXPECT_EQ(GetEntry(f.app, 3).Size, "3");
  EXPECT_EQ(info().substr(0, 15), "4 items   /   0");
}

TEST_F(ListingTest, NameWithTheFieldMarkKeepsItsTruePath) {
  // The entry's line then has three marks, "what?.txt?2?" and the time, so the path cannot be
  // taken as the text before the first one.
  WriteFile(p + "what?.txt", "12");
  WriteFile(p + "plain", "");
  list();
  ASSERT_EQ(f.app.state.Explorer.FileList.size(), 2u);
  const FilesRecord r = GetEntry(f.app, 1);
  EXPECT_EQ(r.Path, p + "what?.txt");
  EXPECT_EQ(r.Size, "2");
  SelectEntry(f.app, 1);
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), p + "what?.txt");
  EXPECT_EQ(EntryIndex(f.app), 1);
  ExplorerOpenEntry(f.app);
  EXPECT_EQ(f.desktop.paths, (std::vector<std::string>{p + "what?.txt"}));
}

TEST_F(ListingTest, GetEntryOutsideTheListIsEmpty) {
  WriteFile(p + "a", "");
  list();
  // The list has one entry, so these are the nearest indexes outside it on either side.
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
  // A mark inside the name and a time before 1970 must both come through: the size and time are
  // the last two fields, and the minus sign stays.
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
  // The fixed seed gives the same pairs on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Holds both cases of a letter, the field mark and bytes above 0x7F, which are negative where
  // char is signed. The literal is split because a hex escape takes in all hex digits that follow:
  // "\xFF09" would be one escape.
  const std::string alphabet =
      "aAbB?-. z\xC3\xA9\xFF"
      "09";
  auto random = [&] {
    std::string s;
    // Lengths 0 to 5 make empty strings, equal pairs and prefixes of one another common.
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
  // 25 rows less 10 gives 15 as the last top row, so 30 is cut to that. With 5 rows the limit
  // would be -5, and 0 is used instead.
  EXPECT_EQ(ClampTopRow(30, 25), 15);
  EXPECT_EQ(ClampTopRow(30, 5), 0);
  EXPECT_EQ(ClampTopRow(-8, 100), 0);
  EXPECT_EQ(ClampTopRow(7, 100), 7);
}

// The names of a folder in the order the system reads them, folders and
// files apart.
void SystemOrder(const std::string& dir, std::vector<std::string>& folders,
                 std::vector<std::string>& files) {
  DIR* d = ::opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // stat follows links, so a link to a folder would be put among the folders.
    ASSERT_EQ(::stat((dir + "/" + name).c_str(), &st), 0);
    (S_ISDIR(st.st_mode) ? folders : files).push_back(name);
  }
  ::closedir(d);
}

TEST_F(ListingTest, ASecondListingMakesTheFirstStaleAndItsReadStopsAtOnce) {
  const std::string other = t.path() + "other";
  MakeDir(other);
  for (int i = 0; i < 100; ++i) WriteFile(p + "f" + std::to_string(i), "");
  WriteFile(other + "/only", "");
  WriteFile(p + "old", "");
  list();
  // Held from here on, after the first listing has gone through and left its 101 entries on show.
  f.worker.holdWork = true;
  f.app.state.Explorer.Pace.slowMs = 0;  // every part would be sent at once
  ListFolder(f.app, dir + "/", "");
  ListFolder(f.app, other, "");
  // The newer listing does not take the older one out of the queue; the older read has to notice
  // for itself that it is stale.
  ASSERT_EQ(f.worker.pending.size(), 2u);
  // Until the result arrives the list on show stays, and its keys work.
  EXPECT_EQ(f.app.state.Explorer.FileList.size(), 101u);
  ExplorerLastEntry(f.app);
  EXPECT_EQ(EntryIndex(f.app), 100);

  // The first read finds its run stale before its first entry: it sends no
  // part, and its result changes nothing.
  auto [work, done] = std::move(f.worker.pending[0]);
  work();
  EXPECT_TRUE(f.worker.posted.empty());
  done();
  EXPECT_EQ(f.app.state.Explorer.FileList.size(), 101u);
  EXPECT_EQ(f.app.state.Explorer.ShownFolder, dir);

  auto [work2, done2] = std::move(f.worker.pending[1]);
  work2();
  // Parts are run before the final result, in the order the read sent them.
  f.worker.runPosted();
  done2();
  EXPECT_EQ(names(), (std::vector<std::string>{"only"}));
  EXPECT_EQ(info(), "1 items   /   0 ms to load");
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), other + "/only");
  EXPECT_FALSE(f.app.state.Explorer.Listing.pending());
}

TEST_F(ListingTest, ASlowReadShowsItsPartsInTheOrderFoundThenTheWholeInOrder) {
  for (int i = 0; i < 30; ++i) MakeDir(p + "d" + std::to_string(i));
  for (int i = 0; i < 150; ++i) WriteFile(p + "f" + std::to_string(i), "");
  std::vector<std::string> folders, files;
  // Taken before the read and with nothing changed since, so both see the system's same order.
  SystemOrder(dir, folders, files);
  f.worker.holdWork = true;
  f.app.state.Explorer.Pace.slowMs = 0;
  list(p + "f7");
  auto [work, done] = std::move(f.worker.pending[0]);
  // Runs the read alone. The parts it sends are queued, and the list changes as each is run below.
  work();
  ASSERT_GE(f.worker.posted.size(), 3u);

  // Each part adds to the folders read so far and to the files read so far,
  // in the order the system gave them.
  auto parts = std::move(f.worker.posted);
  std::size_t shown = 0;
  for (auto& part : parts) {
    part();
    const auto got = names();
    // A part must bring something new; one that left the list as it was would fail here.
    ASSERT_GT(got.size(), shown);
    shown = got.size();
    std::size_t nFolders = 0;
    while (nFolders < got.size() && f.app.state.Explorer.FileList[nFolders].isFolder()) ++nFolders;
    ASSERT_LE(nFolders, folders.size());
    // What is shown must be the beginning of the system's order, for folders and files separately,
    // with no gap or repeat.
    EXPECT_TRUE(
        std::equal(got.begin(), got.begin() + static_cast<long>(nFolders), folders.begin()));
    EXPECT_TRUE(std::equal(got.begin() + static_cast<long>(nFolders), got.end(), files.begin()));
    EXPECT_EQ(info(), std::to_string(shown) + " items   /   listing…");
    // The entry asked for is selected once it is there, the first before.
    const bool there = std::find(got.begin(), got.end(), "f7") != got.end();
    // Until "f7" has been read, the selection rests on the first entry, which may be another one
    // after the next part.
    EXPECT_EQ(f.app.state.Explorer.selectedPath(), there ? p + "f7" : p + got[0]);
  }
  // The parts together stay short of the 180 entries; the rest appears with the whole.
  EXPECT_LT(shown, 180u);
  done();
  const auto got = names();
  ASSERT_EQ(got.size(), 180u);
  EXPECT_EQ(got[0], "d0");
  // "d10?" comes before "d1?", as "0" is lower than "?" in ASCII.
  EXPECT_EQ(got[1], "d10");  // "?" sorts after the digits
  EXPECT_EQ(got[30], "f0");
  EXPECT_EQ(info(), "180 items   /   0 ms to load");
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), p + "f7");
}

TEST_F(ListingTest, TheSelectionTheUserMovedToMeanwhileIsKeptByPath) {
  for (const char* name : {"a", "b", "c", "d"}) WriteFile(p + name, "");
  list();
  struct Case {
    const char* moveTo;   // "" leaves the selection where the listing put it
    const char* removed;  // taken away before the read
    const char* want;
  };
  const Case cases[] = {
      {"", "", "b"},    // nobody moved: the entry asked for
      {"c", "", "c"},   // the user's choice stays
      {"d", "d", "b"},  // the user's entry is gone: the one asked for
  };
  // The cases share one folder and "d" is not put back, so the case that removes it has to come
  // last.
  for (const Case& c : cases) {
    if (*c.removed) ::unlink((p + c.removed).c_str());
    f.worker.holdWork = true;
    ListFolder(f.app, dir, p + "b");
    if (*c.moveTo) {
      // The old list is still on show while the read is held, so the user can reach "d" although
      // its file is gone. Stepping on wraps around, so the loop meets any name in the list.
      SelectEntry(f.app, 0);
      while (f.app.state.Explorer.selectedPath() != p + c.moveTo) ExplorerNextEntry(f.app);
    }
    f.worker.holdWork = false;
    f.worker.runPending();
    EXPECT_EQ(f.app.state.Explorer.selectedPath(), p + c.want) << c.moveTo;
  }
}

TEST_F(ListingTest, ANameOrderedFolderThatIsNotSlowShowsOnlyWhole) {
  // The name order of a small folder is not the order found: however many
  // entries are there, nothing shows before the whole.
  for (int i = 0; i < 200; ++i) WriteFile(p + "f" + std::to_string(i), "");
  f.app.state.Explorer.Pace = {10, 1000000};
  f.worker.holdWork = true;
  list();
  // The first of the pair is the read, the second hands over the result. With nothing posted in
  // between, all 200 names appear in one step.
  f.worker.pending[0].first();
  EXPECT_TRUE(f.worker.posted.empty());
  f.worker.pending[0].second();
  EXPECT_EQ(names().size(), 200u);
}

// Putting the explorer away while a listing is on its way (Escape, the
// close button, the settings or the text notes) drops it: it must not open
// the explorer again when it arrives.
TEST_F(ListingTest, AListingOnItsWayWhenTheExplorerIsPutAwayDoesNotBringItBack) {
  WriteFile(p + "a", "");
  // Escape closes the layers over the explorer first.
  const auto escape = [](App& a) {
    // The limit of 8 ends the loop if the explorer stays open, and the check after closing then
    // fails instead of the test hanging.
    for (int i = 0; i < 8 && a.screen.visible(Component::PanelFiles); ++i) CloseTopLayer(a);
  };
  const std::pair<const char*, void (*)(App&)> closers[] = {
      {"Escape", escape}, {"close button", HideExplorer}, {"settings", ShowSettingsPanel}};
  for (const auto& [name, close] : closers) {
    SCOPED_TRACE(name);
    f.worker.holdWork = true;
    // Opened anew for each way of closing, since the one before has put it away.
    f.screen.setVisible(Component::PanelFiles, true);
    ListFolder(f.app, dir, "");
    close(f.app);
    // Shows that the closer worked before the late result arrives, so the last check is about that
    // result alone.
    ASSERT_FALSE(f.screen.visible(Component::PanelFiles));
    f.worker.holdWork = false;
    f.worker.runPending();
    EXPECT_FALSE(f.screen.visible(Component::PanelFiles));
  }
}

TEST(ReadListing, AStoppedReadEndsEarly) {
  TempFolder t;
  for (int i = 0; i < 2000; ++i) WriteFile(t.path() + "f" + std::to_string(i), "");
  std::atomic<bool> stop{false};
  std::size_t sent = 0;
  const FolderListing got =
      ReadListing(t.path(), FileOrder::Size, &stop, {0, 0}, [&](ListingPart&& part) {
        sent += part.files.size();
        stop = true;
      });
  // The error code tells a stopped read from an empty folder. Entries already sent as parts are
  // not repeated in the result, which comes back empty.
  EXPECT_EQ(got.error, ECANCELED);
  EXPECT_TRUE(got.entries.empty());
  EXPECT_GT(sent, 0u);
  // The flag is set with the first part, so of 2000 files fewer than 100 may be sent in all.
  EXPECT_LT(sent, 100u);
}

TEST_F(ListingTest, FileInfoOfFilesAndFolders) {
  WriteFile(p + "f", std::string(1500, 'x'));
  SetLocalTime(p + "f", 2024, 4, 25, 9);
  SetLocalTime(dir, 2024, 5, 5, 9);
  // From 25 April to 5 May is 5 days to the end of April and 5 more, so 10. The folder's time is
  // about three minutes before this clock, which gives 0 days.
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
  // A missing path is told from an empty file by its blank texts, since a size of 0 fits both.
  EXPECT_EQ(none.Size, 0);
  EXPECT_EQ(none.SizeText + none.DateText + none.AgeText, "");
}

}  // namespace
}  // namespace zk
