/*
 * Checks what counts as a link, how a redirect rewrites an address, and what opening a path does.
 * OpenPath sends a link through both redirects to the desktop and an existing file or folder
 * straight there, and it counts a visit when the path is a bookmark. The fake desktop records
 * links and paths separately, so the tests can tell which way a path went.
 */
#include "bookmarks/open.h"

#include <gtest/gtest.h>

#include "bookmarks/fav_record.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;

TEST(IsLinkTest, Cases) {
  struct Case {
    const char* text;
    bool link;
  };
  // The scheme is matched ignoring case and must stand at the very start, with both slashes. A
  // blank later on is allowed, but a ^ is not, since it separates the fields of a bookmark line.
  for (const Case& c : {Case{"http://a", true}, Case{"HTTPS://a b", true}, Case{"ftp://x", true},
                        Case{"Ftp://x", true}, Case{" http://a", false}, Case{"http://a^b", false},
                        Case{"https:/a", false}, Case{"file:///tmp", false}, Case{"", false}})
    EXPECT_EQ(IsLink(c.text), c.link) << c.text;
}

TEST(ApplyRedirectTest, Cases) {
  struct Case {
    const char* path;
    const char* from;
    const char* to;
    const char* want;
  };
  // Matching ignores case, every occurrence is replaced, and the text around a match keeps its own
  // case. In "aaaa" the pairs at 0 and 2 each become "a", giving "aa". The literals after \xff are
  // split because a, b and c are hex digits and would otherwise be read as part of the escape.
  const Case cases[] = {
      {"https://a.com/a.com", "a.com", "b.org", "https://b.org/b.org"},
      {"https://A.COM/x", "a.com", "b.org", "https://b.org/x"},
      {"aaaa", "aa", "a", "aa"},  // left to right, no overlap, not searched again
      {"https://x/straße", "STRASSE", "road", "https://x/straße"},  // ß stays ß when upper-cased
      {"https://x/straße", "STRAßE", "road", "https://x/road"},
      {"https://x/ÉTÉ", "été", "summer", "https://x/summer"},
      {"https://x/\xff"
       "ab",
       "AB", "c",
       "https://x/\xff"
       "c"},  // a stray byte stays
      {"https://x/y", "z", "q", "https://x/y"},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyRedirect(c.path, c.from, c.to), c.want) << c.path;
}

class OpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One bookmark of each kind: a link already visited three times, a note, and a folder that
    // exists on disk.
    f.setBookmarks(
        {"https://news.example/a^tag1^3^^", "note text^.text^0^^", f.folder + "^dir^0^^"});
    f.app.state.List.setOrder(BookmarkOrder::Path);
  }
  FakeApp f;
};

TEST_F(OpenTest, LinkGoesThroughBothRedirectsAndCountsTheVisit) {
  auto& set = f.app.state.Settings;
  // The second redirect works on the result of the first: NEWS.EXAMPLE becomes old.example, then
  // OLD matches "old" and gives new.example.
  set.Redirect1From = "news.example";
  set.Redirect1To = "old.example";
  set.Redirect2From = "OLD";
  set.Redirect2To = "new";
  f.app.state.List.select(0);
  OpenPath(f.app, "HTTPS://NEWS.EXAMPLE/a");  // found ignoring case
  EXPECT_EQ(f.desktop.urls, std::vector<std::string>{"HTTPS://new.example/a"});
  const int i = FindFavByPath(f.app, "https://news.example/a");
  EXPECT_EQ(GetFav(f.app, i).count, "4");  // the stored address is unchanged
}

TEST_F(OpenTest, OneSidedRedirectIsIgnored) {
  f.app.state.Settings.Redirect1From = "news";
  OpenPath(f.app, "https://news.example/a");
  EXPECT_EQ(f.desktop.urls, std::vector<std::string>{"https://news.example/a"});
}

TEST_F(OpenTest, WhatIsNoBookmarkOpensWithoutCounting) {
  // A copy of the list, compared at the end to show that no count or date changed.
  const auto before = f.app.state.FavList;
  OpenPath(f.app, "https://elsewhere.example/");
  f.write("file.txt", "x");
  OpenPath(f.app, f.path("file.txt"));
  EXPECT_EQ(f.desktop.urls.size(), 1u);
  EXPECT_EQ(f.desktop.paths, std::vector<std::string>{f.path("file.txt")});
  EXPECT_EQ(f.app.state.FavList, before);
}

TEST_F(OpenTest, FolderBookmarkOpensAndCounts) {
  // The position is looked up by path each time, so the test does not depend on where sorting puts
  // the folder.
  f.app.state.List.select(FindFavByPath(f.app, f.folder));
  OpenPath(f.app, f.folder);
  EXPECT_EQ(f.desktop.paths, std::vector<std::string>{f.folder});
  EXPECT_EQ(GetFav(f.app, FindFavByPath(f.app, f.folder)).count, "1");
  EXPECT_EQ(GetFav(f.app, FindFavByPath(f.app, f.folder)).datem, "24.05.05 09:03:07");
}

TEST_F(OpenTest, NotesMissingPathsAndShortTextsDoNothing) {
  const auto before = f.app.state.FavList;
  // The note is a bookmark but neither a link nor an existing path. "h" and the empty text are
  // shorter than any link prefix, and the ^ keeps the last one from being a link.
  for (const std::string p : {"note text", "/no/such/place", "h", "", "http://a^b"})
    OpenPath(f.app, p);
  EXPECT_TRUE(f.desktop.urls.empty());
  EXPECT_TRUE(f.desktop.paths.empty());
  EXPECT_EQ(f.app.state.FavList, before);
}

}  // namespace
}  // namespace zk
