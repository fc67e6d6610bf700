// The fast paths of a capture, an edit, a deletion and the selection step,
// checked against the plain ways: a full sort, and the scan of FavList from
// its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"
#include "bookmarks/sort.h"
#include "core/file_writer.h"
#include "core/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::FakeApp;

// Random bookmarks over a tiny alphabet, so that keys, counts and dates tie
// and lines repeat. The clock of FakeApp stands at 24.05.05 09:03:07: some
// dates are newer, some equal, some empty.
std::vector<std::string> RandomLines(std::mt19937& rng, int n) {
  const char* paths[] = {
      "https://a.example/", "https://B.example/", "https://b.example/", "c", "ab", "\u00e9"};
  const char* tags[] = {"", "tag1", "x", "X", "ab"};
  const char* counts[] = {"0", "1", "7", "-2", "no", ""};
  const char* dates[] = {"",
                         "24.05.05 09:03:07",
                         "24.05.05 09:03:06",
                         "25.01.01 00:00:00",
                         "19.12.31 23:59:59",
                         "24.05.05 09:03:07"};
  auto pick = [&](auto& list) { return list[rng() % std::size(list)]; };
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i)
    lines.push_back(std::string(pick(paths)) + std::to_string(rng() % 4) + "^" + pick(tags) + "^" +
                    pick(counts) + "^" + pick(dates) + "^" + pick(dates));
  return lines;
}

// What an order looks at: two lists whose keys run alike are both sorted
// (bookmarks with equal keys may stand in any order).
std::vector<std::string> Keys(const FakeApp& f, BookmarkOrder order) {
  std::vector<std::string> keys;
  for (const Line& l : f.app.state.FavList) {
    const FavRecord r = ParseFav(l);
    switch (order) {
      case BookmarkOrder::Path:
        keys.push_back(AsciiUpper(r.path));
        break;
      case BookmarkOrder::Tag:
        keys.push_back(AsciiUpper(r.tag + r.path));
        break;
      case BookmarkOrder::Count:
        keys.push_back(std::to_string(ToInt32(r.count, 0)));
        break;
      case BookmarkOrder::DateAdded:
        keys.push_back(r.datea);
        break;
      case BookmarkOrder::DateModified:
        keys.push_back(r.datem);
        break;
    }
  }
  return keys;
}

// Whether the order keeps the selected bookmark selected: the text orders.
bool KeepsSelection(BookmarkOrder order) {
  return order == BookmarkOrder::Path || order == BookmarkOrder::Tag;
}

// The bookmark each row of the list stands for, as the view answers it and
// as a scan of FavList from its end finds it.
std::vector<int> RowsAnswered(const FakeApp& f) {
  std::vector<int> rows;
  for (std::size_t v = 0; v < f.app.state.List.size(); ++v)
    rows.push_back(FavIndexOfRow(f.app, static_cast<int>(v)));
  return rows;
}
std::vector<int> RowsScanned(const FakeApp& f) {
  std::vector<int> rows;
  for (const Line& line : f.app.state.List.rows()) rows.push_back(FavIndex(f.app, line));
  return rows;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(IncrementalCapture, PutsTheLineWhereAFullSortWouldForEveryOrder) {
  std::mt19937 rng(7);
  for (const BookmarkOrderRow& row : kBookmarkOrders) {
    const BookmarkOrder order = row.order;
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(row.name) + " round " + std::to_string(round));
      const auto lines = RandomLines(rng, 1 + round * 7);
      const std::string link = "https://b.example/" + std::to_string(rng() % 4) + "new";

      FakeApp placed;
      placed.setBookmarks(lines);
      placed.app.state.List.setOrder(order);
      RefreshFavs(placed.app);
      const auto before = ToStrings(placed.app.state.FavList.lines());
      // A bookmark selected before the capture stays selected by the path orders.
      placed.app.state.List.select(static_cast<int>(rng() % lines.size()));
      const Line selected =
          placed.app.state.FavList[static_cast<std::size_t>(placed.app.state.List.selected())];
      ASSERT_TRUE(AddFav(placed.app, link, "tag1"));
      auto after = ToStrings(placed.app.state.FavList.lines());

      // The others kept their order: nothing was sorted again.
      auto others = after;
      others.erase(std::find(others.begin(), others.end(),
                             link + "^tag1^0^24.05.05 09:03:07^24.05.05 09:03:07"));
      EXPECT_EQ(others, before);

      FakeApp full;
      auto all = lines;
      all.push_back(link + "^tag1^0^24.05.05 09:03:07^24.05.05 09:03:07");
      full.setBookmarks(all);
      full.app.state.List.setOrder(order);
      RefreshFavs(full.app);
      EXPECT_EQ(Keys(placed, order), Keys(full, order));
      EXPECT_EQ(Sorted(after), Sorted(all));

      // The search copy and the list on show follow.
      EXPECT_EQ(placed.app.state.List.rows(), placed.app.state.FavList.lines());
      EXPECT_EQ(RowsAnswered(placed), RowsScanned(placed));
      EXPECT_EQ(placed.app.state.FavList.find(UpperCase("new")).size(), 1u);
      if (KeepsSelection(order)) {
        EXPECT_EQ(
            placed.app.state.FavList[static_cast<std::size_t>(placed.app.state.List.selected())],
            selected);
      }
    }
  }
}

// An edit or a deletion moves or takes out one line of a sorted list; the
// refresh after the save then has nothing to sort.
TEST(IncrementalEdit, MovesTheLineWhereAFullSortWouldForEveryOrder) {
  std::mt19937 rng(9);
  for (const BookmarkOrderRow& row : kBookmarkOrders) {
    const BookmarkOrder order = row.order;
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(std::string(row.name) + " round " + std::to_string(round));
      const auto lines = RandomLines(rng, 5 + round * 7);
      FakeApp f;
      f.setBookmarks(lines);
      f.app.state.List.setOrder(order);
      RefreshFavs(f.app);
      const int at = static_cast<int>(rng() % lines.size());
      f.app.state.List.select(at);
      const int what = round % 4;
      bool saved = false;
      if (what == 0) saved = SetFavPath(f.app, at, "https://b.example/edited");
      if (what == 1) saved = SetFavTag(f.app, at, "x");
      if (what == 2) saved = CountVisit(f.app, at);
      if (what == 3) saved = DeleteFav(f.app);
      ASSERT_TRUE(saved);
      const auto after = ToStrings(f.app.state.FavList.lines());
      EXPECT_FALSE(f.app.state.List.needsSort(f.app.state.FavList));

      FakeApp full;
      full.setBookmarks(after);
      full.app.state.List.setOrder(order);
      RefreshFavs(full.app);
      EXPECT_EQ(Keys(f, order), Keys(full, order));
      EXPECT_EQ(f.app.state.List.rows(), f.app.state.FavList.lines());
      EXPECT_EQ(RowsAnswered(f), RowsScanned(f));
      EXPECT_EQ(test::ReadFile(f.path("links.txt")), LinesFileContent(f.app.state.FavList.lines()));
      if (what == 0 && KeepsSelection(order)) {
        // The edited bookmark stays selected.
        EXPECT_EQ(GetFav(f.app, f.app.state.List.selected()).path, "https://b.example/edited");
      }
    }
  }
}

TEST(IncrementalCapture, EqualDatesTakeARandomPlaceAmongThemselves) {
  const std::string now = "24.05.05 09:03:07";
  const std::vector<std::string> lines = {"a^^^25.01.01 00:00:00^", "b^^^" + now + "^",
                                          "c^^^" + now + "^", "d^^^19.12.31 23:59:59^"};
  std::vector<std::string> places;
  for (int draw : {0, 1, 2}) {
    FakeApp f;
    f.setBookmarks(lines);
    f.app.state.List.setOrder(BookmarkOrder::DateAdded);
    f.random.values = {0, 2, 1, 3, draw};  // four for the sort (b before c), one for the place
    RefreshFavs(f.app);
    ASSERT_TRUE(AddFav(f.app, "https://n.example/", "tag1"));
    EXPECT_EQ(f.random.ranges.back(), 3);  // among the two of the same date, or at either end
    std::string order;
    for (const Line& l : f.app.state.FavList) order += ParseFav(l).path.substr(0, 1);
    places.push_back(order);
  }
  EXPECT_EQ(places, (std::vector<std::string>{"ahbcd", "abhcd", "abchd"}));
}

TEST(IncrementalCapture, AFailedSaveTakesTheLineOutAndKeepsTheSelection) {
  FakeApp f;
  f.setBookmarks({"b^^^^", "d^^^^", "c^^^^", "a^^^^", "e^^^^"});
  f.app.state.List.setOrder(BookmarkOrder::Path);
  RefreshFavs(f.app);
  SelectFav(f.app, 3);  // "d"
  f.app.state.Saves[DataFile::Links].unreadable = true;
  EXPECT_FALSE(AddFav(f.app, "https://c.example/", "tag1"));
  EXPECT_EQ(ToStrings(f.app.state.FavList.lines()),
            (std::vector<std::string>{"a^^^^", "b^^^^", "c^^^^", "d^^^^", "e^^^^"}));
  EXPECT_EQ(f.app.state.List.selected(), 3);
}

TEST(SelectionStep, AgreesWithTheScanFromTheEnd) {
  std::mt19937 rng(11);
  const char* searches[] = {"", "example", "B.EX", "tag1", "^x^", "ab"};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    FakeApp f;
    auto lines = RandomLines(rng, 6 + round * 5);
    for (int k = 0; k < 3; ++k) lines.push_back(lines[rng() % lines.size()]);  // repeats
    f.setBookmarks(lines);
    f.app.state.List.setOrder(round % 2 ? BookmarkOrder::Path : BookmarkOrder::DateAdded);
    RefreshFavs(f.app);
    for (int step = 0; step < 30; ++step) {
      auto& s = f.app.state;
      switch (rng() % 4) {
        case 0:
          SearchFavs(f.app, searches[rng() % std::size(searches)]);
          break;
        case 1:  // FavList changes while the list on show stays
          s.FavList.set(rng() % s.FavList.size(), s.FavList[rng() % s.FavList.size()]);
          break;
        default:
          break;
      }
      if (s.List.empty()) continue;
      const int v = static_cast<int>(rng() % (s.List.size() + 2)) - 1;
      const int last = static_cast<int>(s.List.size()) - 1;
      const int row = v > last ? 0 : (v < 0 ? last : v);
      int expected = FavIndex(f.app, s.List.rows()[static_cast<std::size_t>(row)]);
      if (expected == -1) expected = 0;
      SelectFav(f.app, v);
      EXPECT_EQ(s.List.selected(), expected);
    }
  }
}

}  // namespace
}  // namespace zk
