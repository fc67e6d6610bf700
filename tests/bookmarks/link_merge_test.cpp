// Two computers' versions of links.txt and the lines each deleted, merged.
#include "bookmarks/link_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "bookmarks/bookmark_order.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_file.h"
#include "core/file_writer.h"
#include "core/text.h"
#include "explorer/dir_list.h"
#include "support/fakes.h"

namespace zk {
namespace {

// A bookmark with its tag and the date it was last changed.
std::string B(const std::string& path, const std::string& tag, const std::string& changed,
              const std::string& extra = "") {
  // The count and the date added are the same in every line, so versions differ only in tag,
  // change date and extra fields. B("a", "t", kOld) gives "a^t^0^24.01.01 00:00:00^24.02.02
  // 10:00:00". The extra part must bring its own leading caret.
  return path + "^" + tag + "^0^24.01.01 00:00:00^" + changed + extra;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The merge gets its clock as an argument, so the cases with dates near or far past this noon give
// the same result on any day.
const LocalTime kNow{2026, 12, 17, 12, 0, 0};

// The other version is handed over by pointer, so the converted lists are named locals that live
// until the merge has returned.
std::vector<std::string> Merge(const std::vector<std::string>& mine,
                               const std::vector<std::string>& theirs,
                               const std::vector<std::string>& deleted) {
  const std::vector<Line> m = ToLines(mine), t = ToLines(theirs), d = ToLines(deleted);
  return ToStrings(MergeLinkVersions(m, {&t}, d, kNow));
}

// Year, month and day run from left to right, so these three also ascend as text. All lie well
// before kNow and are taken as they stand.
const std::string kOld = "24.02.02 10:00:00";
const std::string kMid = "24.03.03 10:00:00";
const std::string kNew = "24.04.04 10:00:00";

// The deleted lines are not tied to a side: a note counts the same whichever computer made it. The
// expected list is in exact order, what remains of mine in its own places and then what only
// theirs has.
struct MergeCase {
  const char* name;
  std::vector<std::string> mine, theirs, deleted, expected;
};

// "Deleted" lists the lines a computer noted as it deleted them; no such
// line is the case without a record of deletions (nothing is dropped).
const MergeCase kCases[] = {
    {"unchanged", {B("a", "t", kOld)}, {B("a", "t", kOld)}, {}, {B("a", "t", kOld)}},
    {"added here",
     {B("a", "t", kOld), B("n", "new", kNew)},
     {B("a", "t", kOld)},
     {},
     {B("a", "t", kOld), B("n", "new", kNew)}},
    {"added there",
     {B("a", "t", kOld)},
     {B("a", "t", kOld), B("n", "new", kNew)},
     {},
     {B("a", "t", kOld), B("n", "new", kNew)}},
    {"added on both",
     {B("a", "t", kOld), B("x", "x", kNew)},
     {B("a", "t", kOld), B("y", "y", kNew)},
     {},
     {B("a", "t", kOld), B("x", "x", kNew), B("y", "y", kNew)}},
    {"deleted here",
     {B("b", "t", kOld)},
     {B("a", "t", kOld), B("b", "t", kOld)},
     {B("a", "t", kOld)},
     {B("b", "t", kOld)}},
    {"deleted there",
     {B("a", "t", kOld), B("b", "t", kOld)},
     {B("b", "t", kOld)},
     {B("a", "t", kOld)},
     {B("b", "t", kOld)}},
    {"deleted here, changed there later",
     {B("b", "t", kOld)},
     {B("a", "edited", kNew), B("b", "t", kOld)},
     {B("a", "t", kOld)},
     {B("b", "t", kOld), B("a", "edited", kNew)}},
    {"deleted there, changed here later",
     {B("a", "edited", kNew), B("b", "t", kOld)},
     {B("b", "t", kOld)},
     {B("a", "t", kOld)},
     {B("a", "edited", kNew), B("b", "t", kOld)}},
    {"changed, then deleted here",
     {B("b", "t", kOld)},
     {B("a", "t", kOld), B("b", "t", kOld)},
     {B("a", "mine", kMid)},
     {B("b", "t", kOld)}},
    {"no record of a deletion keeps the line",
     {B("b", "t", kOld)},
     {B("a", "t", kOld), B("b", "t", kOld)},
     {},
     {B("b", "t", kOld), B("a", "t", kOld)}},
    {"changed here", {B("a", "mine", kNew)}, {B("a", "t", kOld)}, {}, {B("a", "mine", kNew)}},
    {"changed there", {B("a", "t", kOld)}, {B("a", "theirs", kNew)}, {}, {B("a", "theirs", kNew)}},
    {"changed on both, theirs later",
     {B("a", "mine", kMid)},
     {B("a", "theirs", kNew)},
     {},
     {B("a", "theirs", kNew)}},
    {"changed on both, mine later",
     {B("a", "mine", kNew)},
     {B("a", "theirs", kMid)},
     {},
     {B("a", "mine", kNew)}},
    {"changed on both in the same second",
     {B("a", "mine", kNew)},
     {B("a", "theirs", kNew)},
     {},
     {B("a", "theirs", kNew)}},
    {"captured anew after a deletion",
     {B("a", "again", kNew)},
     {},
     {B("a", "t", kOld)},
     {B("a", "again", kNew)}},
    {"captured anew after a deletion dated far ahead",
     {"a^again^0^26.12.17 11:00:00^26.12.17 11:00:00"},
     {},
     {B("a", "t", "69.12.31 23:59:59")},
     {"a^again^0^26.12.17 11:00:00^26.12.17 11:00:00"}},
    {"a deletion dated far ahead still deletes what it noted",
     {B("a", "t", kOld), B("b", "t", kOld)},
     {},
     {B("a", "t", "69.12.31 23:59:59")},
     {B("b", "t", kOld)}},
    {"a computer whose clock read 1970 loses",
     {B("a", "mine", kOld)},
     {B("a", "theirs", "70.01.01 00:00:00")},
     {},
     {B("a", "mine", kOld)}},
    {"a change dated far ahead counts as made now",
     {B("a", "mine", "26.12.18 11:00:00")},
     {B("a", "theirs", "68.01.01 00:00:00")},
     {},
     {B("a", "mine", "26.12.18 11:00:00")}},
    {"a twice-held address once",
     {B("a", "t", kOld), B("a", "t", kNew)},
     {B("a", "t", kMid)},
     {},
     {B("a", "t", kNew)}},
    {"extra fields stay",
     {B("a", "t", kOld, "^title^more")},
     {B("a", "u", kNew, "^x")},
     {},
     {B("a", "u", kNew, "^x")}},
    {"lines that are no bookmark stay",
     {"", B("a", "t", kOld), "junk"},
     {"other junk"},
     {},
     {"", B("a", "t", kOld), "junk"}},
};

// A note of a deletion carries the date of the line it removed, and that decides against an edit.
// With the note at kOld, a version changed at kNew survives; with the note at kMid, the other
// side's version from kOld goes. Without a note a line held by one side alone is kept, since it
// may just as well be new.
TEST(LinkMerge, RulesForEveryKindOfChangeOnEitherSide) {
  for (const MergeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Merge(c.mine, c.theirs, c.deleted), c.expected);
  }
}

// Both computers merge the same versions the other way round and must come
// to the same list (the order may differ).
TEST(LinkMerge, BothComputersComeToTheSameBookmarks) {
  for (const MergeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Lines without a caret are left out because each computer keeps only its own: one way round
    // the last case holds "junk", the other way "other junk". Sorting removes the difference in
    // order that comes from whose list is first.
    auto bookmarks = [](std::vector<std::string> v) {
      v.erase(std::remove_if(v.begin(), v.end(),
                             [](const std::string& l) { return l.find('^') == std::string::npos; }),
              v.end());
      return Sorted(v);
    };
    // This also rules out settling a tie by side. When both changed a bookmark in the same second,
    // "theirs" has to win from either computer, or the two files would go on differing.
    EXPECT_EQ(bookmarks(Merge(c.mine, c.theirs, c.deleted)),
              bookmarks(Merge(c.theirs, c.mine, c.deleted)));
  }
}

TEST(LinkMerge, DatesReadWithTheirCenturyAndNoneAheadOfTomorrow) {
  // The rows near kNow are measured from this value, while those for 1970, 1999 and 2000 are fixed
  // numbers and so check the absolute scale too.
  const std::int64_t now = DateSeconds("26.12.17 12:00:00", kNow);
  struct {
    const char* date;
    std::int64_t seconds;
  } const cases[] = {
      {"26.12.17 12:00:00", now},
      {"26.12.18 11:59:59", now + 86399},  // less than a day ahead: as it is
      {"26.12.18 12:00:01", now},          // more: now
      {"69.12.31 23:59:59", now},          // 2069
      {"70.01.01 00:00:00", 0},            // 1970
      {"99.12.31 23:59:59", 946684799},    // 1999
      {"00.01.01 00:00:00", 946684800},    // 2000
  };
  // Two-digit years from 70 on belong to the 1900s and those below to the 2000s. 69 is therefore
  // 2069, more than a day ahead, and is read as now; a wrong clock can't win every later merge
  // that way.
  for (const auto& c : cases) EXPECT_EQ(DateSeconds(c.date, kNow), c.seconds) << c.date;
  // Text that is no full date gives a negative number, which is below even the 0 of 1970, so it
  // loses to every date that can be read.
  for (const char* junk : {"", "26.12.17", "26.12.17 12:00:0x", "2026.12.17 12:00"})
    EXPECT_LT(DateSeconds(junk, kNow), 0) << junk;
}

// A name has to start with the whole base name, carry a tool's mark with something after it, and
// end in the file's own extension. A plain "(1)", a bare "sync-conflict-", a longer base such as
// "mylinks" and a trailing ".tmp" each fail one of these.
TEST(ConflictCopies, NamesOfTheThreeSyncToolsAreKnownAndNothingElse) {
  struct {
    const char* entry;
    bool copy;
  } const cases[] = {
      {"links.sync-conflict-20241216-101500-ABCDEFG.txt", true},
      {"links (conflicted copy 2024-12-16 101500).txt", true},
      {"links (Laptop's conflicted copy 2024-12-16).txt", true},
      {"links (Laptop's conflicted copy 2024-12-16) (1).txt", true},
      {"links.txt", false},
      {"links.deleted-host.txt", false},
      {"links (1).txt", false},
      {"links.sync-conflict-.txt", false},
      {"dirs.sync-conflict-20241216-101500-ABCDEFG.txt", false},
      {"links.sync-conflict-20241216-101500-ABCDEFG.txt.tmp", false},
      {"mylinks (conflicted copy 2024-12-16).txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsConflictCopyOf(c.entry, "links.txt"), c.copy) << c.entry;
  // The base name comes from the second argument, so the same rules serve the other data files.
  EXPECT_TRUE(IsConflictCopyOf("settings (conflicted copy 2024-12-16 101500).txt", "settings.txt"));
  // The name this computer gives its own record of deletions must be recognised as such a record,
  // or its notes would not be found.
  EXPECT_TRUE(IsDeletedLinksFile(DeletedLinksName()));
}

TEST(ConflictCopies, SettingsTakeTheLaterWritersValuePerKey) {
  std::vector<Line> mine = ToLines({"font=Mono", "window-size=80", "color-main=1"});
  Reconcile r;
  // The fourth number of a stamp decides who wrote later: 1000 for the older copy, 2000 for the
  // file itself, 3000 for the newer copy. The second number runs differently, so ordering by it
  // would let the older copy's font win.
  r.stamp = DiskStamp{1, 1, 10, 2000, 0};
  ConflictCopy older{"", DiskStamp{1, 2, 10, 1000, 0}, ToLines({"font=Old", "hot=1"})};
  ConflictCopy newer{"", DiskStamp{1, 3, 10, 3000, 0}, ToLines({"window-size=90"})};
  r.copies = {older, newer};
  // font stays Mono because the older copy loses to the file, and window-size becomes 90 in its
  // place because the newer copy wins. A key that only a copy has is added at the end, even from
  // the older one.
  EXPECT_TRUE(MergeSettingsCopies(r, mine));
  EXPECT_EQ(ToStrings(mine),
            (std::vector<std::string>{"font=Mono", "window-size=90", "color-main=1", "hot=1"}));
}

TEST(ConflictCopies, TheFolderListTakesEveryFolder) {
  std::vector<Line> mine = ToLines({"/a", "/b"});
  Reconcile r;
  r.copies = {ConflictCopy{"", {}, ToLines({"/b", "/c"})}};
  EXPECT_TRUE(MergeDirsCopies(r, mine));
  EXPECT_EQ(ToStrings(mine), (std::vector<std::string>{"/a", "/b", "/c"}));
  r.copies = {ConflictCopy{"", {}, ToLines({"/a"})}};
  // "/a" is already in the list, so nothing is added and the result is false. Unlike settings,
  // folders have no later writer: the lists are simply united, each folder once.
  EXPECT_FALSE(MergeDirsCopies(r, mine));
}

// The writer with the program's real files: a conflict copy a sync tool
// left is merged into links.txt and memory, and removed; a bookmark deleted
// here does not come back from it.
TEST(ConflictCopies, TheWriterTakesACopyInAndRemovesIt) {
  test::FakeApp f;
  f.app.state.Saves.useStore(&f.files);
  std::vector<std::string> links;
  // Six bookmarks, because DeleteFav refuses a list of fewer than five.
  for (int i = 0; i < 6; ++i)
    links.push_back(B("https://x.example/" + std::to_string(i), "t", kOld));
  f.write("links.txt", JoinLines(links));
  LoadLinks(f.app);
  ASSERT_EQ(f.app.state.FavList.size(), 6u);
  // Deleted here.
  f.app.state.List.select(FavIndex(f.app, links[0]));
  // The deletion also leaves a note of the line. Without it the copy below, which still holds the
  // bookmark, would look as if it had added it.
  ASSERT_TRUE(DeleteFav(f.app));
  // The other computer's version: it still has the deleted one, added one,
  // and changed another later.
  std::vector<std::string> theirs = links;
  theirs[2] = B("https://x.example/2", "theirs", kNew);
  theirs.push_back(B("https://there.example/", "tag1", kNew));
  const std::string copy = "links.sync-conflict-20241216-101500-ABCDEFG.txt";
  f.write(copy, JoinLines(theirs));
  f.write("dirs (conflicted copy 2024-12-16).txt", "/from/there\n");

  // The fake worker is not held here, so the merge is finished when this returns and the file and
  // memory can be compared at once.
  f.app.state.Saves.reloadChanged();
  const auto file = SplitLines(f.read("links.txt"));
  std::vector<std::string> expected(links.begin() + 1, links.end());
  // The deleted first line is left off, so links[2] sits at index 1 here.
  expected[1] = theirs[2];
  expected.push_back(theirs.back());
  EXPECT_EQ(Sorted(file), Sorted(expected));
  EXPECT_EQ(Sorted(ToStrings(f.app.state.FavList.lines())), Sorted(expected));
  EXPECT_FALSE(test::ReadFile(f.path(copy)).size() > 0) << "the copy is still there";
  // The test wrote no dirs.txt, so the folder comes from the conflict copy alone.
  EXPECT_EQ(f.read("dirs.txt"), "/from/there\n");
  EXPECT_TRUE(f.dialogs.messages.empty());
  std::remove(f.path(DeletedLinksName()).c_str());
}

// Edits made while the writer merges a copy are made again on the merged
// list in their places: the list stays in its order, with nothing left for
// the window to sort (at a million lines, seconds).
TEST(ConflictCopies, EditsMadeDuringAMergeLandInTheirPlaces) {
  test::FakeApp f;
  f.app.state.Saves.useStore(&f.files);
  f.app.state.List.setOrder(BookmarkOrder::Path);
  std::vector<std::string> links;
  // This side has the odd numbers 1 to 7 and the copy adds the even ones 2 to 8. Every merged line
  // therefore belongs between others or at the end, and one put in the wrong place shows.
  for (int i = 1; i < 9; i += 2)
    links.push_back(B("https://x.example/" + std::to_string(i), "t", kOld));
  f.write("links.txt", JoinLines(links));
  LoadLinks(f.app);
  ASSERT_EQ(f.app.state.FavList.size(), 4u);
  std::vector<std::string> theirs = links;
  for (int i = 2; i < 9; i += 2)
    theirs.push_back(B("https://x.example/" + std::to_string(i), "t", kOld));
  f.write("links.sync-conflict-20241216-101500-ABCDEFG.txt", JoinLines(theirs));

  // Holding the worker keeps the merge pending, so the two edits below reach the list before its
  // result does.
  f.worker.holdWork = true;
  f.app.state.Saves.reloadChanged();
  ASSERT_EQ(f.worker.pending.size(), 1u) << "the merge runs on the worker";
  ASSERT_TRUE(AddFav(f.app, "https://x.example/0", "tag1"));
  // Looked up only after the capture, because the new line sorts first and moves the others down
  // by one. This is the bookmark numbered 7, which both versions hold.
  f.app.state.List.select(FavIndex(f.app, links[3]));
  ASSERT_TRUE(SetFavTag(f.app, f.app.state.List.selected(), "later"));
  f.worker.holdWork = false;
  while (!f.worker.pending.empty()) f.worker.runPending();

  const auto& favs = f.app.state.FavList;
  std::vector<std::string> paths;
  for (const Line& line : favs.lines()) paths.push_back(std::string(AddressOf(line.view())));
  std::vector<std::string> expected;
  for (int i = 0; i < 9; ++i) expected.push_back("https://x.example/" + std::to_string(i));
  // Compared without sorting: the captured 0, the odd and the even numbers have to stand in path
  // order, each once.
  EXPECT_EQ(paths, expected);
  EXPECT_FALSE(f.app.state.List.needsSort(favs));
  // The copy still has number 7 with its old tag, so this also shows that the merge did not undo
  // the edit on disk.
  EXPECT_NE(f.read("links.txt").find("https://x.example/7^later^"), std::string::npos);
  std::remove(f.path(DeletedLinksName()).c_str());
}

}  // namespace
}  // namespace zk
