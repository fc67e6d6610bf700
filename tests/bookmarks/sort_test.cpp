#include "bookmarks/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"
#include "core/text.h"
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

// Lines alike in the ways the sort must get right: long shared beginnings,
// keys that are beginnings of others, letters in both cases, bytes above
// 127 and NUL, equal keys, and missing fields.
std::vector<std::string> AwkwardLines(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const std::string pieces[] = {
      "a", "A", "b", "B", "z", "_", "~", "\xC3\xA9", "\xC3\x89", "\xFF", std::string(1, '\0'),
      "/", "0", "9"};
  const std::string starts[] = {"https://www.example.com/", "HTTPS://WWW.EXAMPLE.COM/", "",
                                "https://www.example.com/aaaaaaaaaaaaaaaaaaaa", "/home/u/"};
  const std::string tags[] = {"", "x", "X", "tag1", "\xC3\xA9", "x y"};
  const std::string dates[] = {"",
                               "24.01.02 10:00:00",
                               "24.01.02 10:00:01",
                               "23.12.31 23:59:59",
                               "24.01.02 10:00:00x",
                               "24.01.02"};
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < n; ++i) {
    std::string path = starts[rng() % std::size(starts)];
    const auto tail = rng() % 7;
    for (std::uint32_t k = 0; k < tail; ++k) path += pieces[rng() % std::size(pieces)];
    std::string line = path + "^" + tags[rng() % std::size(tags)] + "^" +
                       std::to_string(static_cast<int>(rng() % 5) - 1) + "^" +
                       dates[rng() % std::size(dates)] + "^" + dates[rng() % std::size(dates)];
    if (rng() % 50 == 0) line = path;  // a line with no other field
    lines.push_back(line);
  }
  return lines;
}

std::string Folded(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The order of the lines by key, worked out the plain way: the key of each
// line made and folded, a stable sort by it (the greater first for the
// dates, whose keys end with the number drawn for the line).
std::vector<std::string> ReferenceOrder(const std::vector<std::string>& lines,
                                        const std::string& key, const std::vector<int>& drawn) {
  std::vector<std::pair<std::string, std::string>> rows;  // key, line
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FavRecord r = ParseFav(lines[i]);
    std::string k;
    if (key == "path") k = r.path;
    if (key == "tag") k = r.tag + r.path;
    if (key == "datea") k = r.datea + "20.01.01 " + std::to_string(drawn[i]);
    if (key == "datem") k = r.datem + "20.01.01 " + std::to_string(drawn[i]);
    rows.emplace_back(Folded(k), lines[i]);
  }
  const bool newestFirst = key == "datea" || key == "datem";
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    return newestFirst ? b.first < a.first : a.first < b.first;
  });
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.second);
  return out;
}

// Short lists sort on one thread, long ones on two; both must give the
// plain order exactly, equal keys in the order their lines had.
TEST_F(SortTest, TextAndDateOrdersMatchAPlainStableSort) {
  for (const std::size_t n : {std::size_t{300}, std::size_t{40000}}) {
    const auto lines = AwkwardLines(n, static_cast<std::uint32_t>(n));
    for (const std::string key : {"path", "tag", "datea", "datem"}) {
      SCOPED_TRACE(key + " " + std::to_string(n));
      std::mt19937 rng(7);
      std::vector<int> drawn(n);
      for (int& d : drawn) d = static_cast<int>(rng() % 4);  // many ties
      f.random.values.assign(drawn.begin(), drawn.end());
      f.random.ranges.clear();
      sortBy(key, lines);
      EXPECT_TRUE(ToStrings(f.app.state.FavList.lines()) == ReferenceOrder(lines, key, drawn));
      // One number per line for the dates, in the order of the lines.
      const bool dates = key == "datea" || key == "datem";
      EXPECT_EQ(f.random.values.size(), dates ? 0u : n);
    }
  }
}

// The order a load sorts by, with its own generator for the dates' ties.
TEST(OrderOfLines, MatchesAPlainStableSort) {
  const auto lines = AwkwardLines(40000, 99);
  const std::vector<Line> handles = ToLines(lines);
  for (const std::string key : {"path", "tag", "datea", "datem"}) {
    SCOPED_TRACE(key);
    std::minstd_rand numbers(1234);
    std::vector<int> drawn(lines.size());
    for (int& d : drawn) d = static_cast<int>(numbers() % 99999u);
    const auto order = OrderOfLines(handles, key, 1234);
    ASSERT_TRUE(order);
    std::vector<std::string> got;
    for (std::uint32_t i : *order) got.push_back(lines[i]);
    EXPECT_TRUE(got == ReferenceOrder(lines, key, drawn));
  }
  EXPECT_FALSE(OrderOfLines(handles, "size", 1));
}

}  // namespace
}  // namespace zk
