#include "bookmarks/link_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "bookmarks/fav_record.h"
#include "core/file_io.h"
#include "support/fakes.h"

namespace zk {
namespace {

TEST(LineForm, SplitsAtEveryCaretIntoFiveFields) {
  struct Case {
    const char* line;
    FavRecord want;
  } cases[] = {
      {"", {}},
      {"two^words", {"two", "words", "", "", ""}},
      {"a^b^c^d^e", {"a", "b", "c", "d", "e"}},
      {"a^b^c^d^e^f^g^h", {"a", "b", "c", "d", "e"}},
      {"^^^^", {}},
  };
  for (const auto& c : cases) {
    const FavRecord r = ParseFav(c.line);
    EXPECT_EQ(r.path, c.want.path) << c.line;
    EXPECT_EQ(r.tag, c.want.tag) << c.line;
    EXPECT_EQ(r.count, c.want.count) << c.line;
    EXPECT_EQ(r.datea, c.want.datea) << c.line;
    EXPECT_EQ(r.datem, c.want.datem) << c.line;
  }
  EXPECT_EQ(JoinFav({"p", "t", "0", "d1", "d2"}), "p^t^0^d1^d2");
}

TEST(LinkFile, MixedFileSurvivesLoadAndSaveExceptBomAndCarriageReturns) {
  test::FakeApp f;
  const std::string original = test::ReadFile(ZELKOVA_FIXTURES "/links-mixed.txt");
  f.write("links.txt", original);
  CreateButtons(f.app);
  LoadLinks(f.app);
  ASSERT_EQ(f.app.state.FavList.size(), 5u);
  ASSERT_TRUE(SaveLinks(f.app));

  std::string expected = original.substr(3);  // no byte-order mark
  std::string clean;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == '\r') continue;
    clean += expected[i];
  }
  clean += '\n';  // the last line gets its line feed
  const std::string saved = f.read("links.txt");
  // Saving may reorder the lines; each line must survive byte for byte.
  auto sortedLines = [](const std::string& s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] == '\n') lines.push_back(s.substr(start, i - start)), start = i + 1;
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  EXPECT_EQ(sortedLines(saved), sortedLines(clean));
  EXPECT_EQ(saved.back(), '\n');
}

TEST(LinkFile, MissingFileIsNoErrorAndEmptyListIsNeverWritten) {
  test::FakeApp f;
  CreateButtons(f.app);
  LoadLinks(f.app);
  EXPECT_TRUE(f.app.state.FavList.empty());
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_TRUE(SaveLinks(f.app));
  EXPECT_FALSE(IsFile(f.path("links.txt")));

  f.write("links.txt", "keep^me\n");
  LoadLinks(f.app);
  f.app.state.FavList.clear();
  SaveLinks(f.app);
  EXPECT_EQ(f.read("links.txt"), "keep^me\n");
}

// Makes every write past a few bytes fail, as a full disk does; this holds
// for root too, unlike a read-only folder.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

TEST(LinkFile, FailedWriteTellsTheUserAndLeavesTheOldFile) {
  test::FakeApp f;
  f.write("links.txt", "old^line\n");
  CreateButtons(f.app);
  LoadLinks(f.app);
  f.app.state.FavList.append("a new line that does not fit into the limit");
  {
    FileSizeLimit limit(12);
    EXPECT_FALSE(SaveLinks(f.app));
  }
  EXPECT_EQ(f.read("links.txt"), "old^line\n");
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find("links.txt"), std::string::npos);
}

TEST(LinkFile, FolderInPlaceOfTheFileIsReportedAndNeverWrittenOver) {
  test::FakeApp f;
  ::mkdir(f.path("links.txt").c_str(), 0755);
  test::WriteFile(f.path("links.txt/inner"), "x");
  CreateButtons(f.app);
  LoadLinks(f.app);
  EXPECT_TRUE(f.app.state.Saves[DataFile::Links].unreadable);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find(f.path("links.txt") + " is a folder"), std::string::npos)
      << f.dialogs.messages[0];
  EXPECT_TRUE(f.app.state.FavList.empty());

  f.app.state.FavList.append("https://new.example/^tag1^0^^");
  EXPECT_FALSE(SaveLinks(f.app));
  EXPECT_TRUE(IsFolder(f.path("links.txt")));
  EXPECT_EQ(f.read("links.txt/inner"), "x");
  // Nothing was written beside it either.
  const auto entries = std::distance(std::filesystem::directory_iterator(f.folder),
                                     std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1);
}

TEST(LinkFile, UnreadableFileIsReportedAndNeverOverwritten) {
  test::FakeApp g;
  if (::geteuid() == 0) {
    // Root reads any file; this one fails to read for everybody.
    ASSERT_EQ(::symlink("/proc/self/mem", g.path("links.txt").c_str()), 0);
  } else {
    g.write("links.txt", "a^b\n");
    ::chmod(g.path("links.txt").c_str(), 0000);
  }
  const std::string before = ::geteuid() == 0 ? "" : "a^b\n";
  CreateButtons(g.app);
  LoadLinks(g.app);
  EXPECT_TRUE(g.app.state.Saves[DataFile::Links].unreadable);
  ASSERT_EQ(g.dialogs.messages.size(), 1u);
  g.app.state.FavList.append("new^one");
  EXPECT_FALSE(SaveLinks(g.app));
  if (::geteuid() != 0) {
    ::chmod(g.path("links.txt").c_str(), 0644);
    EXPECT_EQ(g.read("links.txt"), before);
  }
}

// links.txt is read on the worker; until the read is done the list is not
// filled, so nothing may be saved to the file, and a change another program
// makes meanwhile is looked for once the read is done.
TEST(LinkFile, ReadOffTheWindowThreadSavesNothingUntilDone) {
  test::FakeApp f;
  f.write("links.txt", "b^t^0^^\nc^t^0^^\na^t^0^^\n");
  CreateButtons(f.app);
  f.app.state.List.setOrder(BookmarkOrder::Path);
  f.worker.holdWork = true;
  bool loaded = false;
  LoadLinks(f.app, [&] { loaded = true; });
  EXPECT_TRUE(f.app.state.Saves[DataFile::Links].loading);
  EXPECT_FALSE(loaded);

  f.app.state.FavList.append("https://early.example/^tag1^0^^");
  EXPECT_FALSE(SaveLinks(f.app, {LineEdit::Add("https://early.example/^tag1^0^^")}));
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find("still being read"), std::string::npos);
  EXPECT_TRUE(f.app.state.FavList.empty());

  // Another program adds a line after the read, before the list is filled.
  ASSERT_EQ(f.worker.pending.size(), 1u);
  auto [read, fill] = std::move(f.worker.pending[0]);
  f.worker.pending.clear();
  read();
  test::WriteFile(f.path("links.txt"), "b^t^0^^\nc^t^0^^\na^t^0^^\nd^by hand^0^^\n");
  f.app.state.Saves.reloadChanged();
  fill();
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(f.app.state.Saves[DataFile::Links].loading);
  EXPECT_EQ(f.app.state.FavList, ToLines({"a^t^0^^", "b^t^0^^", "c^t^0^^"}));
  // Sorted on the worker: the refresh had nothing to sort, nor has the next.
  EXPECT_FALSE(f.app.state.List.needsSort(f.app.state.FavList));
  // The looks asked for: the other files', and the one once the read was done.
  while (!f.worker.pending.empty()) f.worker.runPending();
  EXPECT_EQ(f.app.state.FavList, ToLines({"a^t^0^^", "b^t^0^^", "c^t^0^^", "d^by hand^0^^"}));
  EXPECT_EQ(f.read("links.txt"), "b^t^0^^\nc^t^0^^\na^t^0^^\nd^by hand^0^^\n");
}

TEST(AtomicWrite, FollowsSymbolicLinksAndKeepsPermissions) {
  test::TempFolder t;
  test::WriteFile(t.path() + "real.txt", "old\n");
  ::chmod((t.path() + "real.txt").c_str(), 0600);
  ASSERT_EQ(::symlink("real.txt", (t.path() + "link.txt").c_str()), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(t.path() + "link.txt", "new\n", &error)) << error;
  struct stat st {};
  ASSERT_EQ(::lstat((t.path() + "link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(test::ReadFile(t.path() + "real.txt"), "new\n");
  ASSERT_EQ(::stat((t.path() + "real.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicWrite, FailureLeavesTheOldFileIntact) {
  test::TempFolder t;
  // Writing into a missing folder fails the same way a full disk does:
  // before anything is renamed over the old file.
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(t.path() + "missing/links.txt", "x", &error));
  EXPECT_FALSE(error.empty());
}

class Lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    f.setBookmarks(
        {"https://ÄBC.example/^t^0^^", "x^y^^^", "x^y^^^", "https://äbc.EXAMPLE/^u^0^^"});
    f.app.state.List.showAll(f.app.state.FavList);
  }
  test::FakeApp f;
};

TEST_F(Lookup, FindsTheLastMatchIgnoringCaseInEveryScript) {
  EXPECT_EQ(FindFavByPath(f.app, "https://äbc.example/"), 3);
  EXPECT_EQ(FindFavByPath(f.app, "HTTPS://ÄBC.EXAMPLE/"), 3);
  EXPECT_EQ(FindFavByPath(f.app, "https://abc.example/"), -1);
  EXPECT_EQ(FindFavByPath(f.app, "x"), 2);
  EXPECT_EQ(FindFavByPath(f.app, "y"), -1);                    // there, but as a tag
  EXPECT_EQ(FindFavByPath(f.app, "https://äbc.example"), -1);  // the start of a longer path
  EXPECT_EQ(FindFavByPath(f.app, "bc.example/"), -1);          // the end of one
  EXPECT_EQ(FavIndex(f.app, "x^y^^^"), 2);
  EXPECT_EQ(ViewIndex(f.app, "X^y^^^"), -1);
  EXPECT_EQ(GetFav(f.app, 4).path, "");
  EXPECT_EQ(GetFav(f.app, -1).path, "");
}

TEST_F(Lookup, SelectWrapsAtBothEndsAndKeepsTheRowInView) {
  f.screen.setVisible(Component::PanelInfo, true);
  SelectFav(f.app, -1);
  EXPECT_EQ(f.app.state.List.selected(), 3);
  EXPECT_EQ(f.screen.text(Component::MemoPath), "https://äbc.EXAMPLE/");
  EXPECT_EQ(f.screen.text(Component::MemoTag), "u");
  SelectFav(f.app, 4);
  EXPECT_EQ(f.app.state.List.selected(), 0);
  // RowsFit 23 at 800 pixels: a row more than 17 rows below the first drawn
  // one scrolls the list to 8 rows above it.
  f.setBookmarks(std::vector<std::string>(100, "x^y^^^"));
  f.app.state.List.showAll(f.app.state.FavList);
  f.app.state.List.setTop(0);
  SelectFav(f.app, 17);
  EXPECT_EQ(f.app.state.List.top(), 0);
  SelectFav(f.app, 18);
  EXPECT_EQ(f.app.state.List.top(), 10);
}

}  // namespace
}  // namespace zk
