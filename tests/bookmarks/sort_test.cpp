#include "bookmarks/sort.h"

#include <gtest/gtest.h>

#include "app/text.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;

class SortTest : public ::testing::Test {
 protected:
  // FavList replaced from outside the bookmark operations: the search's
  // upper-cased copy is rebuilt by hand.
  void use(const std::vector<std::string>& lines) { f.setBookmarks(lines); }
  void sortBy(const std::string& key, std::vector<std::string> lines) {
    use(lines);
    f.app.state.List.SortKey = key;
    RefreshFavs(f.app);
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto& l : f.app.state.FavList) out.push_back(ParseFav(l).path);
    return out;
  }
  FakeApp f;
};

TEST_F(SortTest, Orders) {
  struct Case {
    const char* key;
    std::vector<std::string> lines;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"path", {"b^^^^", "B2^^^^", "a^^^^", "_^^^^", "A1^^^^"}, {"a", "A1", "b", "B2", "_"}},
      // Joined tag and path: "abc" before "abd" although the tag "ab" is longer.
      {"tag", {"z^^^^", "bd^a^^^", "c^ab^^^"}, {"c", "bd", "z"}},
      {"count", {"a^^5^^", "b^^abc^^", "c^^12^^", "d^^-1^^"}, {"c", "a", "b", "d"}},
      {"datea",
       {"a^^^24.01.02 10:00:00^", "b^^^25.01.01 00:00:00^", "c^^^^", "d^^^19.12.31 23:59:59^"},
       {"b", "a", "c", "d"}},
      {"datem", {"a^^^^24.01.02 10:00:00", "b^^^^25.01.01 00:00:00", "c^^^^"}, {"b", "a", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    sortBy(c.key, c.lines);
    EXPECT_EQ(paths(), c.paths);
  }
}

TEST_F(SortTest, FoldsAsciiLettersOnly) {
  sortBy("path", {"É^^^^", "é^^^^", "e^^^^", "ABC^^^^", "abc^^^^"});
  const auto p = paths();
  // Equal under folding: the two abc lead; accented letters sort by bytes.
  EXPECT_EQ(AsciiUpper(p[0]), "ABC");
  EXPECT_EQ(AsciiUpper(p[1]), "ABC");
  EXPECT_EQ((std::vector<std::string>(p.begin() + 2, p.end())),
            (std::vector<std::string>{"e", "É", "é"}));
}

TEST_F(SortTest, EqualDatesGoByOneNumberPerBookmarkAndSort) {
  f.random.values = {3, 7, 5};
  sortBy("datea", {"a^^^24.01.01 10:00:00^", "b^^^24.01.01 10:00:00^", "c^^^24.01.01 10:00:00^"});
  EXPECT_EQ(paths(), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(f.random.ranges, (std::vector<int>{99999, 99999, 99999}));
}

TEST_F(SortTest, EmptyOrUnknownKeyBecomesDateAddedAndMarksItsButton) {
  for (const std::string key : {"", "size"}) {
    sortBy(key, {"a^^^1^", "b^^^2^"});
    EXPECT_EQ(f.app.state.List.SortKey, "datea");
    EXPECT_EQ(paths(), (std::vector<std::string>{"b", "a"}));
    for (Btn b : {Btn::btnCompareFavPath, Btn::btnCompareFavTag, Btn::btnCompareFavCount,
                  Btn::btnCompareFavDateAdded, Btn::btnCompareFavDateModified}) {
      EXPECT_EQ(f.app.state.button(b).IsSelected, b == Btn::btnCompareFavDateAdded ? 1 : 0);
      EXPECT_GT(f.screen.buttonRepaints[Index(b)], 0);
    }
  }
}

TEST_F(SortTest, Reselection) {
  const std::vector<std::string> lines = {"d^x^9^^", "a^y^1^^", "c^x^3^^",
                                          "b^y^2^^", "e^y^0^^", "f^y^0^^"};
  struct Case {
    const char* key;
    std::string search;
    std::string selectedPath;
  };
  const Case cases[] = {
      {"path", "", "c"},     // kept
      {"tag", "", "c"},      // kept
      {"path", "^y^", "f"},  // hidden by the search: the last shown row
      {"count", "", "d"},    // the first row
      {"datea", "", ""},     // the first row, whatever it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.search);
    use(lines);
    f.app.state.List.SortKey = c.key;
    f.app.state.List.SelIndex = 2;  // "c"
    f.screen.setText(Component::MemoSearch, c.search);
    RefreshFavs(f.app);
    const std::string selected = GetFav(f.app, f.app.state.List.SelIndex).path;
    if (c.selectedPath.empty())
      EXPECT_EQ(f.app.state.FavList[static_cast<std::size_t>(f.app.state.List.SelIndex)],
                f.app.state.List.ViewList[0]);
    else
      EXPECT_EQ(selected, c.selectedPath);
    EXPECT_EQ(f.screen.text(Component::MemoPath), selected);
  }
}

TEST_F(SortTest, NothingHappensWhileASuffixIsTyped) {
  for (const std::string text : {"-", "-a", "ab-f"}) {
    use({"b^^^^", "a^^^^"});
    f.app.state.List.SortKey = "path";
    f.screen.setText(Component::MemoSearch, text);
    RefreshFavs(f.app);
    EXPECT_EQ(paths(), (std::vector<std::string>{"b", "a"})) << text;
    EXPECT_EQ(f.app.state.button(Btn::btnCompareFavPath).IsSelected, 0);
  }
}

TEST_F(SortTest, EmptyAndSingleListsStillSearchAndMark) {
  for (const auto& lines : {std::vector<std::string>{}, std::vector<std::string>{"a^^^^"}}) {
    sortBy("path", lines);
    EXPECT_EQ(ToStrings(f.app.state.FavList.lines()), lines);
    EXPECT_EQ(ToStrings(f.app.state.List.ViewList), lines);
    EXPECT_EQ(f.app.state.button(Btn::btnCompareFavPath).IsSelected, 1);
  }
}

}  // namespace
}  // namespace zk
