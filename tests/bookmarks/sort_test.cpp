#include "bookmarks/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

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
  void sortBy(BookmarkOrder order, std::vector<std::string> lines) {
    use(lines);
    f.app.state.List.setOrder(order);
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
    BookmarkOrder order;
    std::vector<std::string> lines;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {BookmarkOrder::Path,
       {"b^^^^", "B2^^^^", "a^^^^", "_^^^^", "A1^^^^"},
       {"a", "A1", "b", "B2", "_"}},
      // Joined tag and path: "abc" before "abd" although the tag "ab" is longer.
      {BookmarkOrder::Tag, {"z^^^^", "bd^a^^^", "c^ab^^^"}, {"c", "bd", "z"}},
      {BookmarkOrder::Count, {"a^^5^^", "b^^abc^^", "c^^12^^", "d^^-1^^"}, {"c", "a", "b", "d"}},
      {BookmarkOrder::DateAdded,
       {"a^^^24.01.02 10:00:00^", "b^^^25.01.01 00:00:00^", "c^^^^", "d^^^19.12.31 23:59:59^"},
       {"b", "a", "c", "d"}},
      {BookmarkOrder::DateModified,
       {"a^^^^24.01.02 10:00:00", "b^^^^25.01.01 00:00:00", "c^^^^"},
       {"b", "a", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(RowOf(c.order).name);
    sortBy(c.order, c.lines);
    EXPECT_EQ(paths(), c.paths);
  }
}

TEST_F(SortTest, FoldsAsciiLettersOnly) {
  sortBy(BookmarkOrder::Path, {"É^^^^", "é^^^^", "e^^^^", "ABC^^^^", "abc^^^^"});
  const auto p = paths();
  // Equal under folding: the two abc lead; accented letters sort by bytes.
  EXPECT_EQ(AsciiUpper(p[0]), "ABC");
  EXPECT_EQ(AsciiUpper(p[1]), "ABC");
  EXPECT_EQ((std::vector<std::string>(p.begin() + 2, p.end())),
            (std::vector<std::string>{"e", "É", "é"}));
}

TEST_F(SortTest, EqualDatesGoByOneNumberPerBookmarkAndSort) {
  f.random.values = {3, 7, 5};
  sortBy(BookmarkOrder::DateAdded,
         {"a^^^24.01.01 10:00:00^", "b^^^24.01.01 10:00:00^", "c^^^24.01.01 10:00:00^"});
  EXPECT_EQ(paths(), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(f.random.ranges, (std::vector<int>{99999, 99999, 99999}));
}

TEST_F(SortTest, AListNotYetOrderedByTheUserIsNewestAddedFirstAndMarksItsButton) {
  use({"a^^^1^", "b^^^2^"});
  f.app.state.button(Btn::btnCompareFavPath).IsSelected = 1;
  RefreshFavs(f.app);
  EXPECT_EQ(f.app.state.List.order(), BookmarkOrder::DateAdded);
  EXPECT_EQ(paths(), (std::vector<std::string>{"b", "a"}));
  for (Btn b : {Btn::btnCompareFavPath, Btn::btnCompareFavTag, Btn::btnCompareFavCount,
                Btn::btnCompareFavDateAdded, Btn::btnCompareFavDateModified}) {
    EXPECT_EQ(f.app.state.button(b).IsSelected, b == Btn::btnCompareFavDateAdded ? 1 : 0);
    EXPECT_GT(f.screen.buttonRepaints[Index(b)], 0);
  }
}

TEST_F(SortTest, Reselection) {
  const std::vector<std::string> lines = {"d^x^9^^", "a^y^1^^", "c^x^3^^",
                                          "b^y^2^^", "e^y^0^^", "f^y^0^^"};
  struct Case {
    BookmarkOrder order;
    std::string search;
    std::string selectedPath;
  };
  const Case cases[] = {
      {BookmarkOrder::Path, "", "c"},      // kept
      {BookmarkOrder::Tag, "", "c"},       // kept
      {BookmarkOrder::Path, "^y^", "f"},   // hidden by the search: the last shown row
      {BookmarkOrder::Count, "", "d"},     // the first row
      {BookmarkOrder::DateAdded, "", ""},  // the first row, whatever it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(RowOf(c.order).name) + " " + c.search);
    use(lines);
    f.app.state.List.setOrder(c.order);
    f.app.state.List.select(2);                       // "c"
    f.screen.setVisible(Component::PanelInfo, true);  // its fields show the selection
    f.screen.setText(Component::MemoSearch, c.search);
    RefreshFavs(f.app);
    const std::string selected = GetFav(f.app, f.app.state.List.selected()).path;
    if (c.selectedPath.empty())
      EXPECT_EQ(f.app.state.FavList[static_cast<std::size_t>(f.app.state.List.selected())],
                f.app.state.List.rows()[0]);
    else
      EXPECT_EQ(selected, c.selectedPath);
    EXPECT_EQ(f.screen.text(Component::MemoPath), selected);
  }
}

TEST_F(SortTest, NothingHappensWhileASuffixIsTyped) {
  for (const std::string text : {"-", "-a", "ab-f"}) {
    use({"b^^^^", "a^^^^"});
    f.app.state.List.setOrder(BookmarkOrder::Path);
    f.screen.setText(Component::MemoSearch, text);
    RefreshFavs(f.app);
    EXPECT_EQ(paths(), (std::vector<std::string>{"b", "a"})) << text;
    EXPECT_EQ(f.app.state.button(Btn::btnCompareFavPath).IsSelected, 0);
  }
}

TEST_F(SortTest, EmptyAndSingleListsStillSearchAndMark) {
  for (const auto& lines : {std::vector<std::string>{}, std::vector<std::string>{"a^^^^"}}) {
    sortBy(BookmarkOrder::Path, lines);
    EXPECT_EQ(ToStrings(f.app.state.FavList.lines()), lines);
    EXPECT_EQ(ToStrings(f.app.state.List.rows()), lines);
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

constexpr BookmarkOrder kTextAndDateOrders[] = {
    BookmarkOrder::Path, BookmarkOrder::Tag, BookmarkOrder::DateAdded, BookmarkOrder::DateModified};

bool IsDateOrder(BookmarkOrder order) {
  return order == BookmarkOrder::DateAdded || order == BookmarkOrder::DateModified;
}

std::string Folded(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The order of the lines by key, worked out the plain way: the key of each
// line made and folded, a stable sort by it (the greater first for the
// dates, whose keys end with the number drawn for the line).
std::vector<std::string> ReferenceOrder(const std::vector<std::string>& lines, BookmarkOrder order,
                                        const std::vector<int>& drawn) {
  std::vector<std::pair<std::string, std::string>> rows;  // key, line
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const FavRecord r = ParseFav(lines[i]);
    std::string k;
    if (order == BookmarkOrder::Path) k = r.path;
    if (order == BookmarkOrder::Tag) k = r.tag + r.path;
    if (order == BookmarkOrder::DateAdded) k = r.datea + "20.01.01 " + std::to_string(drawn[i]);
    if (order == BookmarkOrder::DateModified) k = r.datem + "20.01.01 " + std::to_string(drawn[i]);
    rows.emplace_back(Folded(k), lines[i]);
  }
  const bool newestFirst = IsDateOrder(order);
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
    for (const BookmarkOrder order : kTextAndDateOrders) {
      SCOPED_TRACE(std::string(RowOf(order).name) + " " + std::to_string(n));
      std::mt19937 rng(7);
      std::vector<int> drawn(n);
      for (int& d : drawn) d = static_cast<int>(rng() % 4);  // many ties
      f.random.values.assign(drawn.begin(), drawn.end());
      f.random.ranges.clear();
      sortBy(order, lines);
      EXPECT_TRUE(ToStrings(f.app.state.FavList.lines()) == ReferenceOrder(lines, order, drawn));
      // One number per line for the dates, in the order of the lines.
      EXPECT_EQ(f.random.values.size(), IsDateOrder(order) ? 0u : n);
    }
  }
}

// Lines whose dates all have the shape the program writes, few of them, so
// that most lines tie on the date and the numbers drawn decide.
std::vector<std::string> WrittenDateLines(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const std::string dates[] = {"24.01.02 10:00:00", "24.01.02 10:00:01", "23.12.31 23:59:59",
                               "09.10.11 00:00:00", "99.99.99 99:99:99"};
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < n; ++i)
    lines.push_back("https://example.com/" + std::to_string(rng() % 100) + "^t^1^" +
                    dates[rng() % std::size(dates)] + "^" + dates[rng() % std::size(dates)]);
  return lines;
}

// The order a load sorts by, with its own generator for the dates' ties:
// for odd lines, and for lines whose dates are all as the program writes
// them (which sort as numbers), long enough for two threads and not.
TEST(OrderOfLines, MatchesAPlainStableSort) {
  for (const auto& lines :
       {AwkwardLines(40000, 99), WrittenDateLines(40000, 5), WrittenDateLines(300, 6)}) {
    const std::vector<Line> handles = ToLines(lines);
    for (const BookmarkOrder order : kTextAndDateOrders) {
      SCOPED_TRACE(RowOf(order).name);
      std::minstd_rand numbers(1234);
      std::vector<int> drawn(lines.size());
      for (int& d : drawn) d = static_cast<int>(numbers() % 99999u);
      std::vector<std::string> got;
      for (std::uint32_t i : OrderOfLines(handles, order, 1234)) got.push_back(lines[i]);
      EXPECT_TRUE(got == ReferenceOrder(lines, order, drawn));
    }
  }
}

// A long list is sorted on the worker from the lines as they were when the
// button was pressed: the window shows the old order until the new one
// arrives, which is the plain order, with the search copy in step; a change
// made meanwhile has it sorted again, and only the order picked last counts.
TEST_F(SortTest, ALongListIsSortedOnTheWorkerAndAChangeMeanwhileSortsAgain) {
  const auto lines = AwkwardLines(kSortAsideFrom + 10, 5);
  auto& s = f.app.state;
  f.worker.holdWork = true;
  auto shown = [&] { return ToStrings(s.List.rows()); };
  // Finds, after a sort, the rows of a fresh list of the same lines: the
  // search copy moved with them.
  auto searchMatchesAFreshCopy = [&](const std::string& text) {
    Bookmarks fresh;
    fresh.assign(std::vector<Line>(s.FavList.lines()));
    EXPECT_EQ(s.FavList.find(text), fresh.find(text)) << text;
  };

  use(lines);
  SortFavsBy(f.app, BookmarkOrder::Path);
  SortFavsBy(f.app, BookmarkOrder::Tag);  // picked again before the first was made
  ASSERT_EQ(f.worker.pending.size(), 2u);
  EXPECT_EQ(ToStrings(s.FavList.lines()), lines);  // the old order meanwhile
  f.worker.runPending();
  EXPECT_EQ(s.List.order(), BookmarkOrder::Tag);
  EXPECT_TRUE(ToStrings(s.FavList.lines()) == ReferenceOrder(lines, BookmarkOrder::Tag, {}));
  EXPECT_EQ(shown(), ToStrings(s.FavList.lines()));
  EXPECT_EQ(s.button(Btn::btnCompareFavTag).IsSelected, 1);
  searchMatchesAFreshCopy("X Y");
  searchMatchesAFreshCopy("HTTPS://WWW.EXAMPLE.COM/A");

  // A bookmark captured while the path sort is being made.
  SortFavsBy(f.app, BookmarkOrder::Path);
  const std::string captured = "https://captured.example/^^^^";
  PlaceNewFav(f.app, Line(captured));
  const std::vector<std::string> withIt = ToStrings(s.FavList.lines());
  f.worker.runPending();
  ASSERT_EQ(f.worker.pending.size(), 1u);  // made again, with the new line
  EXPECT_EQ(s.List.order(), BookmarkOrder::Tag);
  f.worker.runPending();
  EXPECT_EQ(s.List.order(), BookmarkOrder::Path);
  // Equal keys keep the order they had: the tag order, with the new line.
  EXPECT_TRUE(ToStrings(s.FavList.lines()) == ReferenceOrder(withIt, BookmarkOrder::Path, {}));
  searchMatchesAFreshCopy("CAPTURED");
}

// Each order has a row of its own, with a button and a column no other
// order claims: a row copied for a new order and left half edited shows.
TEST(BookmarkOrders, EachOrderHasOneRowWithItsOwnButtonAndColumn) {
  std::set<Btn> buttons;
  std::set<BookmarkColumn> columns;
  std::set<std::string> names;
  for (const BookmarkOrderRow& row : kBookmarkOrders) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(&RowOf(row.order), &row);
    EXPECT_TRUE(buttons.insert(row.button).second);
    EXPECT_TRUE(columns.insert(row.column).second);
    EXPECT_TRUE(names.insert(row.name).second);
  }
}

}  // namespace
}  // namespace zk
