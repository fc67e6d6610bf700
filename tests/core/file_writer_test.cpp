/*
 * Exercises saves to files that other programs change at the same time: links, settings and the
 * folder list are altered on disk behind the app, and an edit or a reload then has to bring disk
 * and memory together. Most cases use a fixture that loads five links into a fake app and routes
 * its saves through a fake store, whose failures, pauses and write hooks the test controls. The
 * fake worker runs queued writes at once or holds them until told. The LineEdits cases check the
 * list functions on their own, without files.
 */
#include "core/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_file.h"
#include "bookmarks/link_merge.h"
#include "bookmarks/sort.h"
#include "core/file_io.h"
#include "core/text.h"
#include "explorer/dir_list.h"
#include "settings/settings_file.h"
#include "settings/settings_panel.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;
using test::FakeFileStore;

// The fields are address, tag, visit count, date added and date of the last change, which may be
// empty. Tests look links up by the whole line, so no two may be equal.
const std::vector<std::string> kLinks = {
    "alpha^t^0^20.01.01 00:00:00^20.01.01 00:00:00", "beta^t^2^21.01.01 00:00:00^",
    "gamma^u^0^22.01.01 00:00:00^", "delta^v^0^23.01.01 00:00:00^", "omega^w^0^24.01.01 00:00:00^"};
const std::string kOutside = "outside^ed^0^24.02.02 10:00:00^";

// An editor or `echo >>`: the same file, longer.
void AppendOutside(const std::string& path, const std::string& line) {
  // The stream is a temporary that closes at the end of this statement, so the line is in the file
  // before the caller goes on.
  std::ofstream(path, std::ios::app) << line << '\n';
}

// A sync tool: a new file renamed over the old one.
void ReplaceOutside(const std::string& path, const std::string& content) {
  // The new file is written in the same folder because rename cannot cross file systems. If the
  // ASSERT below fails it leaves only this helper; the calling test runs on, with the failure
  // recorded.
  test::WriteFile(path + ".sync", content);
  ASSERT_EQ(std::rename((path + ".sync").c_str(), path.c_str()), 0);
}

// For comparisons where only the set of lines matters: the list has a sort order of its own, and a
// merged edit may land elsewhere in the file. Equal lines still count separately.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class WriterTest : public ::testing::Test {
 public:
  // Tests that loop over cases also call this by hand to start again from the same five links. It
  // does not reset the store's counters, hooks or recorded writes, so a looping test sets those
  // itself. The fake store goes in before LoadLinks, so it is in place from the first load on.
  void SetUp() override {
    // Each case starts afresh: no deletions noted by an earlier one.
    std::remove(f.path(DeletedLinksName()).c_str());
    f.write("links.txt", JoinLines(kLinks));
    f.setBookmarks({});
    f.app.state.List.SortKey = "path";
    f.app.state.Saves.useStore(&store);
    LoadLinks(f.app);
  }
  std::vector<std::string> fileLines() const { return SplitLines(f.read("links.txt")); }
  std::vector<std::string> memory() const { return ToStrings(f.app.state.FavList.lines()); }
  int indexOf(const std::string& line) const { return FavIndex(f.app, line); }
  void runWriter() {
    while (!f.worker.pending.empty()) f.worker.runPending();
  }

  // Declared before the app so that it is destroyed after it: the app is given this object's
  // address in SetUp.
  FakeFileStore store;
  FakeApp f;
};

// One edit and its effect, written as a difference rather than a full result, so the same table
// can be checked against whatever lines the file held. The callback returns what the edit itself
// returns: whether the save succeeded or is on its way.
struct EditCase {
  const char* name;
  std::function<bool(WriterTest&, App&)> edit;
  std::vector<std::string> gone;  // lines of kLinks no longer there
  std::vector<std::string> came;  // lines made by the edit
};

const std::string kNow = "24.05.05 09:03:07";  // the fake clock

// Each edit looks its line up in memory when it runs, because a position in kLinks need not be the
// position in the sorted list.
std::vector<EditCase> EditCases() {
  return {
      {"add",
       [](WriterTest&, App& a) { return AddFav(a, "https://new.example/", "tag1"); },
       {},
       {"https://new.example/^tag1^0^" + kNow + "^" + kNow}},
      {"tag",
       [](WriterTest& t, App& a) { return SetFavTag(a, t.indexOf(kLinks[2]), "news"); },
       {kLinks[2]},
       {"gamma^news^0^22.01.01 00:00:00^" + kNow}},
      {"visit",
       [](WriterTest& t, App& a) { return CountVisit(a, t.indexOf(kLinks[1])); },
       {kLinks[1]},
       {"beta^t^3^21.01.01 00:00:00^" + kNow}},
      {"delete",
       [](WriterTest& t, App& a) {
         // DeleteFav takes no index and works on the selection, so the line has to be selected
         // first.
         a.state.List.SelIndex = t.indexOf(kLinks[3]);
         return DeleteFav(a);
       },
       {kLinks[3]},
       {}},
  };
}

// Each line in gone must be present in lines, since erasing at the end iterator is undefined. For
// the tag edit on the five links, the old gamma line goes and the one tagged news comes, which
// leaves five.
std::vector<std::string> Expected(const EditCase& c, std::vector<std::string> lines) {
  for (const auto& g : c.gone) lines.erase(std::find(lines.begin(), lines.end(), g));
  lines.insert(lines.end(), c.came.begin(), c.came.end());
  return Sorted(lines);
}

TEST_F(WriterTest, AnEditReachesAFileAnotherProgramChangedWithoutLosingItsLines) {
  for (bool replaced : {false, true}) {
    for (const auto& c : EditCases()) {
      SCOPED_TRACE(std::string(c.name) + (replaced ? ", file replaced" : ", line appended"));
      SetUp();
      if (replaced)
        ReplaceOutside(f.path("links.txt"), JoinLines(kLinks) + kOutside + "\n");
      else
        AppendOutside(f.path("links.txt"), kOutside);
      // What the other program left on disk is six lines. An add must then end with seven and a
      // delete with five, in the file and in memory alike.
      std::vector<std::string> outside = kLinks;
      outside.push_back(kOutside);

      ASSERT_TRUE(c.edit(*this, f.app));
      EXPECT_EQ(Sorted(fileLines()), Expected(c, outside));
      EXPECT_EQ(Sorted(memory()), Expected(c, outside));
      EXPECT_TRUE(f.dialogs.messages.empty());
    }
  }
}

// The edit still reports success, but its line is gone from the file and there is nothing to
// replace. The other program's removal wins: gamma comes back neither with the old tag nor with
// the new one, and memory follows the file.
TEST_F(WriterTest, AnEditOfALineAnotherProgramRemovedLeavesTheFileAsItIs) {
  std::vector<std::string> outside = {kLinks[0], kLinks[1], kLinks[3], kLinks[4]};
  ReplaceOutside(f.path("links.txt"), JoinLines(outside));
  ASSERT_TRUE(SetFavTag(f.app, indexOf(kLinks[2]), "news"));
  EXPECT_EQ(Sorted(fileLines()), Sorted(outside));
  EXPECT_EQ(Sorted(memory()), Sorted(outside));
}

// A write that fails at once makes the edit return false. One that fails later has already
// returned true, so the edit shows in memory until the worker runs, and is then taken back with
// the same message. There is no SetUp between the cases: each relies on the one before having been
// undone completely.
TEST_F(WriterTest, AFailedWriteIsReportedAndUndone) {
  for (bool later : {false, true}) {
    for (const auto& c : EditCases()) {
      SCOPED_TRACE(std::string(c.name) + (later ? ", failing later" : ", failing at once"));
      store.failWrites = "No space left on device";
      f.dialogs.messages.clear();
      f.worker.holdWork = later;
      const auto before = Sorted(memory());
      const bool saved = c.edit(*this, f.app);
      if (later) {
        EXPECT_TRUE(saved);  // on its way
        EXPECT_EQ(Sorted(memory()), Expected(c, kLinks));
        EXPECT_TRUE(f.dialogs.messages.empty());
        runWriter();
      } else {
        EXPECT_FALSE(saved);
      }
      EXPECT_EQ(Sorted(memory()), before);
      EXPECT_EQ(fileLines(), kLinks);
      EXPECT_EQ(f.dialogs.messages,
                std::vector<std::string>{"Could not write " + f.path("links.txt") +
                                         ": No space left on device"});
    }
  }
  // The next save that succeeds writes what memory holds: nothing undone
  // comes back.
  store.failWrites.clear();
  f.worker.holdWork = false;
  ASSERT_TRUE(AddFav(f.app, "https://after.example/", "tag1"));
  EXPECT_EQ(Sorted(fileLines()), Sorted(memory()));
  // The eight failed edits before this left nothing behind, so the one add makes six lines.
  EXPECT_EQ(fileLines().size(), kLinks.size() + 1);
}

// The first edit queues a write at once. The two made while it waits go out together in the next
// one, so three edits end in two writes.
TEST_F(WriterTest, SavesLeaveInTheOrderTheyWereMadeOneWriteAtATime) {
  f.worker.holdWork = true;
  ASSERT_TRUE(AddFav(f.app, "https://one.example/", "tag1"));
  ASSERT_TRUE(SetFavTag(f.app, indexOf(kLinks[0]), "first"));
  ASSERT_TRUE(AddFav(f.app, "https://two.example/", "tag1"));
  ASSERT_EQ(f.worker.pending.size(), 1u);  // the rest wait for the first write

  f.worker.runPending();
  ASSERT_EQ(store.writes.size(), 1u);
  EXPECT_NE(store.writes[0].content.find("https://one.example/"), std::string::npos);
  EXPECT_EQ(store.writes[0].content.find("https://two.example/"), std::string::npos);
  // Another program writes between two of our saves: the second save finds
  // it and keeps its line.
  AppendOutside(f.path("links.txt"), kOutside);
  // A finished write can queue the next, so runWriter goes on until nothing is pending instead of
  // running a fixed number of jobs.
  runWriter();

  ASSERT_EQ(store.writes.size(), 2u);
  const std::string last = f.read("links.txt");
  for (const char* part :
       {"https://one.example/", "alpha^first^", "https://two.example/", kOutside.c_str()})
    EXPECT_NE(last.find(part), std::string::npos) << part;
  // The retagged line must have replaced the old one, not joined it.
  EXPECT_EQ(last.find("alpha^t^"), std::string::npos);
  EXPECT_EQ(Sorted(fileLines()), Sorted(memory()));
  EXPECT_FALSE(f.app.state.Saves.pending());
}

TEST_F(WriterTest, ReloadKeepsTheSelectedLineAndTheSearchText) {
  // The search filters only lists of more than five lines.
  const std::string zeta = "zeta^t^0^24.04.04 00:00:00^";
  ReplaceOutside(f.path("links.txt"), JoinLines(kLinks) + zeta + "\n");
  f.app.state.Saves.reloadChanged();
  ASSERT_EQ(f.app.state.FavList.size(), 6u);
  // The search ignores case: "MMA" finds gamma now, and comma once the file brings it.
  f.screen.setText(Component::MemoSearch, "MMA");  // gamma, and the new comma
  RefreshFavs(f.app);
  // SelectFav takes a position in the filtered view, while SelIndex counts in the whole list;
  // ViewIndex converts from a line to the view's position.
  SelectFav(f.app, ViewIndex(f.app, kLinks[2]));
  ASSERT_EQ(f.app.state.FavList[static_cast<std::size_t>(f.app.state.List.SelIndex)], kLinks[2]);

  // Nothing changed: our own files are not read again.
  f.app.state.Saves.reloadChanged();
  EXPECT_EQ(f.app.state.FavList[static_cast<std::size_t>(f.app.state.List.SelIndex)], kLinks[2]);

  // The new content trades delta for comma and keeps six lines, so the filter still applies. In
  // the view gamma moves from the first row to the second, and the selection has to follow the
  // line, not the row.
  const std::string comma = "comma^new^0^24.03.03 00:00:00^";
  const std::vector<std::string> outside = {comma,     kLinks[0], kLinks[1],
                                            kLinks[2], kLinks[4], zeta};
  ReplaceOutside(f.path("links.txt"), JoinLines(outside));
  f.app.state.Saves.reloadChanged();
  EXPECT_EQ(Sorted(memory()), Sorted(outside));
  EXPECT_EQ(f.app.state.FavList[static_cast<std::size_t>(f.app.state.List.SelIndex)], kLinks[2]);
  EXPECT_EQ(f.screen.text(Component::MemoSearch), "MMA");
  EXPECT_EQ(ToStrings(f.app.state.List.ViewList), (std::vector<std::string>{comma, kLinks[2]}));
  // Reloading must only read. Writing back what was just read could overwrite a newer change.
  EXPECT_TRUE(store.writes.empty());
}

// A file changed outside arrives sorted and indexed in the order the list
// is shown in, as a fresh load of the same lines would show it (the order of
// the last change leaves its many ties to chance).
TEST_F(WriterTest, AFileChangedOutsideArrivesInTheListsOrder) {
  const std::vector<std::string> outside = {
      kLinks[3], kOutside, kLinks[0], "aardvark^zz^9^19.01.01 00:00:00^", kLinks[4], kLinks[1]};
  for (const char* key : {"path", "tag", "datea", "count"}) {
    SCOPED_TRACE(key);
    f.app.state.List.SortKey = key;
    RefreshFavs(f.app);
    // Rotated by two, the file begins with alpha, aardvark, omega. Under each of the four keys
    // those three go both up and down (the dates are 20, 19, 24 and the counts 0, 9, 0), so the
    // file is in none of the tested orders.
    std::vector<std::string> lines = outside;
    std::rotate(lines.begin(), lines.begin() + 2, lines.end());
    ReplaceOutside(f.path("links.txt"), JoinLines(lines));
    f.app.state.Saves.reloadChanged();

    // A second app given the same lines directly supplies the expected order. The lists are
    // compared without Sorted, as the order is what is being tested.
    FakeApp fresh;
    fresh.setBookmarks(lines);
    fresh.app.state.List.SortKey = key;
    RefreshFavs(fresh.app);
    EXPECT_EQ(memory(), ToStrings(fresh.app.state.FavList.lines()));
    EXPECT_EQ(ToStrings(f.app.state.List.ViewList), ToStrings(fresh.app.state.List.ViewList));
  }
}

// An editor that saves in place: the file emptied, a pause, then the whole
// text written through the same open file. A capture made in the pause must
// neither read the empty file nor rename its merge over the one the editor
// is about to fill.
TEST_F(WriterTest, ACaptureWhileAnEditorSavesInPlaceKeepsEveryLine) {
  const std::string path = f.path("links.txt");
  std::vector<std::string> edited = kLinks;
  edited.push_back(kOutside);
  // Opened with "r+", which does not empty the file by itself; the ftruncate below does, and the
  // handle stays open so the text later goes into the same file.
  std::FILE* editor = std::fopen(path.c_str(), "r+");
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(::ftruncate(::fileno(editor), 0), 0);
  // Runs during the store's pretended waits and does nothing until 1500 ms of them have passed. It
  // then writes once and clears editor, which stops later calls from writing again and shows the
  // test that it ran.
  store.duringPause = [&] {
    if (!editor || store.pausedMs < 1500) return;
    const std::string text = JoinLines(edited);
    std::fwrite(text.data(), 1, text.size(), editor);
    std::fclose(editor);
    editor = nullptr;
    // Written now on the store's clock, which ran ahead through the waits.
    const std::int64_t ns = store.wallClockNs();
    // Splits the clock into whole seconds and the nanoseconds left over: 2500000000 becomes 2 s
    // and 500000000 ns. The two entries are the access and the modification time.
    const timespec times[2] = {{ns / 1000000000, ns % 1000000000},
                               {ns / 1000000000, ns % 1000000000}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  };

  ASSERT_TRUE(AddFav(f.app, "https://copied.example/", "tag1"));
  ASSERT_EQ(editor, nullptr) << "the writer did not wait for the editor";
  auto want = edited;
  want.push_back("https://copied.example/^tag1^0^" + kNow + "^" + kNow);
  EXPECT_EQ(Sorted(fileLines()), Sorted(want));
  EXPECT_EQ(Sorted(memory()), Sorted(want));
  // The editor's write starts the settling time afresh, so the whole wait is at least both periods
  // together.
  EXPECT_GE(store.pausedMs, 1500 + kSettleMs);
}

TEST_F(WriterTest, AFileChangedBetweenTheReadAndTheRenameIsMergedAgain) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "appended");
    SetUp();
    // The tag differs between the two rounds, so a line left over from the first cannot pass for
    // the second's.
    const std::string late = "late^" + std::string(replaced ? "r" : "a") + "^0^24.03.03 00:00:00^";
    // Called by the store just before a write, when the merge has already been made from the older
    // content. The save has to notice the change and merge again, ending with seven lines: the
    // five links, the late one and the new one.
    store.beforeWrite = [&] {
      if (replaced)
        ReplaceOutside(f.path("links.txt"), JoinLines(kLinks) + late + "\n");
      else
        AppendOutside(f.path("links.txt"), late);
    };
    ASSERT_TRUE(AddFav(f.app, "https://new.example/", "tag1"));
    auto want = kLinks;
    want.push_back(late);
    want.push_back("https://new.example/^tag1^0^" + kNow + "^" + kNow);
    EXPECT_EQ(Sorted(fileLines()), Sorted(want));
    EXPECT_EQ(Sorted(memory()), Sorted(want));
  }
}

// Another Zelkova sharing the file stored the same copied link meanwhile.
// A file replaced by another Zelkova process (a second window, the
// companion command) is whole once its lock is let go: it is taken at once.
// An editor's write still has to stand still first.
TEST_F(WriterTest, AFileAnotherZelkovaWroteIsTakenWithoutWaitingAnEditorsIsNot) {
  for (const bool zelkova : {true, false}) {
    SCOPED_TRACE(zelkova ? "written by Zelkova" : "written by an editor");
    const std::string line =
        std::string(zelkova ? "zelkova" : "editor") + "^x^0^24.02.02 10:00:00^";
    {
      // A lock from the real store, taken as another process would take it. The inner block lets
      // it go before the reload below.
      const auto lock = RealFileStore().lock(f.path("links.txt"));
      ASSERT_TRUE(lock);
      ReplaceOutside(f.path("links.txt"), f.read("links.txt") + line + "\n");
      // Both rounds hold the lock, but only this one notes the stamp of the file it wrote. That
      // note is what lets the reload take the file without a wait; holding the lock is not enough.
      if (zelkova) lock->noteWritten(*StampDataFile(f.path("links.txt")));
    }
    // The store adds up its pauses over the whole test, so each round starts the count at zero.
    store.pausedMs = 0;
    f.app.state.Saves.reloadChanged();
    runWriter();
    const std::vector<std::string> lines = memory();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    if (zelkova)
      EXPECT_EQ(store.pausedMs, 0);
    else
      EXPECT_GE(store.pausedMs, kSettleMs - 100);
  }
}

// The app loaded its list before the other line arrived, so AddFav accepts the address and the
// double is found only when the edit meets the changed file. The line already there stays, with
// its own dates.
TEST_F(WriterTest, AnAddressAlreadyInTheChangedFileIsNotAddedAgain) {
  const std::string theirs = "https://twice.example/^tag1^0^24.03.03 00:00:00^24.03.03 00:00:00";
  AppendOutside(f.path("links.txt"), theirs);
  ASSERT_TRUE(AddFav(f.app, "https://twice.example/", "tag1"));
  auto want = kLinks;
  want.push_back(theirs);
  EXPECT_EQ(Sorted(fileLines()), Sorted(want));
  EXPECT_EQ(Sorted(memory()), Sorted(want));
}

TEST(LineEdits, MadeAgainOnAFileAnAddressIsStoredOnce) {
  // The address is the part before the first caret: "a^1" and "a^2" are different lines with the
  // same address. A line without a caret counts as a whole.
  auto address = [](std::string_view l) { return l.substr(0, l.find('^')); };
  struct Case {
    const char* name;
    std::vector<LineEdit> edits;
    std::vector<std::string> want;
  };
  const std::vector<std::string> start = {"a^1", "b^1"};
  // Edits run in order, and an add is dropped if its address is present at that moment. Removing
  // "a^1" first frees the address, so "a^2" is then added at the end; after "c^1" has gone in,
  // "c^2" is dropped.
  const Case cases[] = {
      {"new address", {LineEdit::Add("c^1")}, {"a^1", "b^1", "c^1"}},
      {"address there", {LineEdit::Add("a^2")}, {"a^1", "b^1"}},
      {"added twice", {LineEdit::Add("c^1"), LineEdit::Add("c^2")}, {"a^1", "b^1", "c^1"}},
      {"removed, then added", {LineEdit::Remove("a^1"), LineEdit::Add("a^2")}, {"b^1", "a^2"}},
      {"renamed away, then added",
       {LineEdit::Replace("a^1", "z^1"), LineEdit::Add("a^2")},
       {"z^1", "b^1", "a^2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Line> lines = ToLines(start);
    ApplyLineEdits(lines, c.edits, address);
    EXPECT_EQ(ToStrings(lines), c.want);
  }
}

TEST(WriterFiles, SettingsChangedOutsideAreAppliedAndASaveKeepsTheirChange) {
  FakeApp f;
  f.setBookmarks({});
  f.write("settings.txt", "window-size=70\nfont-name=Sans\n");
  LoadSettings(f.app);
  // Kept so the test can see that the reload laid the screen out again.
  const int layouts = f.screen.layouts;

  ReplaceOutside(f.path("settings.txt"), "window-size=90\nfont-name=Serif\n");
  f.app.state.Saves.reloadChanged();
  EXPECT_EQ(f.app.state.Settings.WindowSize, 90);
  EXPECT_EQ(f.app.state.Settings.FontName, "Serif");
  EXPECT_EQ(f.screen.text(Component::MemoSettings), "window-size=90\nfont-name=Serif\n");
  EXPECT_GT(f.screen.layouts, layouts);

  // Memory has not seen this line when the save starts. Only the font-name change is carried over
  // to the file, so the width of 90 and the unknown key both stay.
  AppendOutside(f.path("settings.txt"), "future-key=1");
  SetSettingsKey(f.app.state.SettingsLines, "font-name", "Mono");
  ASSERT_TRUE(SaveSettings(f.app));
  EXPECT_EQ(f.read("settings.txt"), "window-size=90\nfont-name=Mono\nfuture-key=1\n");
  EXPECT_EQ(f.app.state.SettingsLines,
            (std::vector<std::string>{"window-size=90", "font-name=Mono", "future-key=1"}));
}

TEST(WriterFiles, AFolderAddedOutsideSurvivesAnAddedFolder) {
  FakeApp f;
  for (const char* d : {"d1", "d2", "d3"}) std::filesystem::create_directory(f.path(d));
  f.write("dirs.txt", f.path("d1") + "\n");
  LoadDirList(f.app);
  // The app knows only d1 at this point. Adding d3 must write all three and also bring d2 into
  // memory.
  AppendOutside(f.path("dirs.txt"), f.path("d2"));
  AddDir(f.app, f.path("d3"));
  EXPECT_EQ(Sorted(SplitLines(f.read("dirs.txt"))),
            Sorted({f.path("d1"), f.path("d2"), f.path("d3")}));
  EXPECT_EQ(f.app.state.Explorer.Dirs.size(), 3u);
}

TEST(LineEdits, ActOnTheLastEqualLineAndLeaveAMissingOneAlone) {
  struct Case {
    const char* name;
    LineEdit edit;
    std::vector<std::string> want;
    bool applied;
  };
  // "a" stands at positions 0 and 2, so the replace case shows which of the two an edit takes.
  const std::vector<std::string> start = {"a", "b", "a", "c"};
  const Case cases[] = {
      {"add", LineEdit::Add("d"), {"a", "b", "a", "c", "d"}, true},
      {"replace last", LineEdit::Replace("a", "x"), {"a", "b", "x", "c"}, true},
      {"remove last", LineEdit::Remove("a"), {"a", "b", "c"}, true},
      {"replace missing", LineEdit::Replace("z", "x"), start, false},
      {"remove missing", LineEdit::Remove("z"), start, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = start;
    // The result tells whether the edit found its line; on a missing one the list must stay
    // unchanged.
    EXPECT_EQ(ApplyLineEdit(lines, c.edit), c.applied);
    EXPECT_EQ(lines, c.want);
    // The inverse takes a change back.
    if (c.applied && c.edit.kind != LineEdit::Kind::Replace) {
      // Undoing a removal adds the line at the end, giving a, b, c, a instead of a, b, a, c, so
      // only the sorted lists are compared.
      ApplyLineEdit(lines, c.edit.inverse());
      EXPECT_EQ(Sorted(lines), Sorted(start));
    }
  }
}

// Tries all 49 ordered pairs of the seven lists, each list against itself included. The last list
// makes equal lines count: going from one "a" to two needs an add although the line is already
// there, and going back must remove just one. Positions are not compared.
TEST(LineEdits, BetweenTwoListsReplayOnTheFirst) {
  const std::vector<std::vector<std::string>> lists = {
      {}, {"a"}, {"a", "b", "c"}, {"a", "x", "c"}, {"a", "c"}, {"c", "b", "a", "d"}, {"a", "a"}};
  for (const auto& before : lists)
    for (const auto& after : lists) {
      auto lines = before;
      for (const auto& e : LineEditsBetween(before, after)) ApplyLineEdit(lines, e);
      EXPECT_EQ(Sorted(lines), Sorted(after)) << JoinLines(before) << "-> " << JoinLines(after);
    }
}

}  // namespace
}  // namespace zk
