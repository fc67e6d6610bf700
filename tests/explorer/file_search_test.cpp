/*
 * Runs the name search over real temporary folders and checks what lands in the explorer's file
 * list, info line and selection. The fixture writes the folders and registers them in
 * Explorer.Dirs; a test then calls FindFiles and reads the outcome back through found() and
 * info(). Two tests hold the fake worker, so that the search, its posted partial result and its
 * final step can be run one at a time. The last test calls FindInFolders directly, without the
 * app.
 */
#include "explorer/file_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "explorer/listing.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::WriteFile;

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bookmarks(11);
    for (const std::string& d : {one, two, one + "/sub"}) ::mkdir(d.c_str(), 0755);
    // The sizes 300 and 700 give the size order something to tell apart; notes.txt has no "ph" in
    // its name and must stay out of the results.
    WriteFile(one + "/Photo.jpg", std::string(300, 'x'));
    WriteFile(one + "/notes.txt", "");
    WriteFile(one + "/sub/photo2.jpg", "");
    WriteFile(two + "/GRAPH.TXT", std::string(700, 'x'));
    ::mkdir((two + "/phone").c_str(), 0755);
    f.app.state.Explorer.Dirs.add(one);
    f.app.state.Explorer.Dirs.add(two);
    // Never created: the search has to get past a remembered folder that cannot be read.
    f.app.state.Explorer.Dirs.add(t.path() + "removed");
  }
  void bookmarks(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("p" + std::to_string(i) + "^^0^^");
    f.setBookmarks(lines);
  }
  std::vector<std::string> found() const {
    std::vector<std::string> out;
    for (const auto& e : f.app.state.Explorer.FileList) out.emplace_back(e.path());
    return out;
  }
  std::string info() const { return f.app.state.button(Btn::btnPanelFilesNumberOf).ButtonText; }

  test::FakeApp f;
  test::TempFolder t;
  // Initialized from t.path(), so t has to stay declared above.
  std::string one = t.path() + "one";
  std::string two = t.path() + "two";
};

TEST_F(FileSearchTest, FindsNamesInEveryRememberedFolderButNotBelow) {
  FindFiles(f.app, "ph");
  auto got = found();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got,
            (std::vector<std::string>{one + "/Photo.jpg", two + "/GRAPH.TXT", two + "/phone"}));
  EXPECT_EQ(info(), "3 items   /   0 ms to find");
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), found()[0]);
  EXPECT_TRUE(f.screen.visible(Component::PanelFiles));
  // The folder list is left as it was.
  EXPECT_EQ(f.app.state.Explorer.Dirs.size(), 3u);
}

TEST_F(FileSearchTest, TenBookmarksOrFewerChangeNothing) {
  // Ten leaves the listing of one in place; with an eleventh the same call replaces it with the
  // three hits.
  bookmarks(10);
  ListFolder(f.app, one, "");
  const auto before = found();
  FindFiles(f.app, "ph");
  EXPECT_EQ(found(), before);
  bookmarks(11);
  FindFiles(f.app, "ph");
  EXPECT_EQ(found().size(), 3u);
}

TEST_F(FileSearchTest, EmptyTextFindsNothing) {
  FindFiles(f.app, "");
  EXPECT_TRUE(found().empty());
  EXPECT_EQ(info(), "0 items   /   0 ms to find");
}

TEST_F(FileSearchTest, SizeOrderPutsTheBiggestFirstAndFoldersLast) {
  f.app.state.Explorer.SortMode = FileOrder::Size;
  FindFiles(f.app, "ph");
  EXPECT_EQ(found(),
            (std::vector<std::string>{two + "/GRAPH.TXT", one + "/Photo.jpg", two + "/phone"}));
}

// The alias leads to the same files under another path, so Photo.jpg is expected once per path:
// hits are not merged by the file behind them.
TEST_F(FileSearchTest, AFolderUnderTwoNamesCountsTwice) {
  ASSERT_EQ(::symlink(one.c_str(), (t.path() + "alias").c_str()), 0);
  f.app.state.Explorer.Dirs.add(t.path() + "alias");
  FindFiles(f.app, "photo");
  auto got = found();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{t.path() + "alias/Photo.jpg", one + "/Photo.jpg"}));
}

TEST_F(FileSearchTest, AScreenfulFoundShowsEarlyInTheOrderFoundUnlessAnOrderFollows) {
  const std::string many = t.path() + "many";
  ::mkdir(many.c_str(), 0755);
  for (int i = 0; i < 300; ++i) WriteFile(many + "/hit-" + std::to_string(i), "");
  WriteFile(one + "/hit-first", "");
  f.app.state.Explorer.Dirs.add(many);
  // Never slow: only a screenful of ten in its final order shows early.
  f.app.state.Explorer.Pace = {10, 1000000};
  f.worker.holdWork = true;

  f.app.state.Explorer.SortMode = FileOrder::Size;
  FindFiles(f.app, "HIT");
  f.worker.pending[0].first();
  EXPECT_TRUE(f.worker.posted.empty()) << "an order follows: nothing shows before the whole";
  // Drops the held search with its second half unrun, so that pending[0] below belongs to the next
  // search.
  f.worker.pending.clear();

  f.app.state.Explorer.SortMode = FileOrder::Name;
  FindFiles(f.app, "HIT");
  auto [work, done] = std::move(f.worker.pending[0]);
  work();
  ASSERT_EQ(f.worker.posted.size(), 1u);
  f.worker.runPosted();
  const auto early = found();
  ASSERT_GE(early.size(), 10u);
  ASSERT_LT(early.size(), 301u);
  EXPECT_EQ(info(), std::to_string(early.size()) + " items   /   searching…");
  done();
  const auto whole = found();
  ASSERT_EQ(whole.size(), 301u);
  // The early rows must be a prefix of the whole list, so that rows already shown do not move when
  // the rest arrives.
  EXPECT_TRUE(std::equal(early.begin(), early.end(), whole.begin()));
  EXPECT_EQ(info(), "301 items   /   0 ms to find");
  EXPECT_EQ(f.app.state.Explorer.selectedPath(), whole[0]);
}

TEST_F(FileSearchTest, AListingBegunMeanwhileDropsTheSearchResult) {
  f.worker.holdWork = true;
  FindFiles(f.app, "ph");
  ListFolder(f.app, one, "");
  // The search finishes only after the listing has begun. A search for "ph" could not give
  // notes.txt or sub, so finding them shows that the listing won.
  f.worker.runPending();
  auto got = found();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{one + "/Photo.jpg", one + "/notes.txt", one + "/sub"}));
  EXPECT_EQ(info().substr(info().size() - 7), "to load");
}

TEST_F(FileSearchTest, AStoppedSearchReadsNoFurther) {
  std::atomic<bool> stop{false};
  const std::vector<std::string> folders{one, two};
  EXPECT_EQ(FindInFolders(folders, "ph", FileOrder::Name, &stop).size(), 3u);
  // The same call has just found three, so an empty result now comes from the flag alone.
  stop = true;
  EXPECT_TRUE(FindInFolders(folders, "ph", FileOrder::Name, &stop).empty());
}

}  // namespace
}  // namespace zk
