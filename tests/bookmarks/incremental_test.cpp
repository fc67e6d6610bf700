// The fast paths of a capture, an edit, a deletion and the selection step,
// checked against the plain ways: a full sort, and the scan of FavList from
// its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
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
std::vector<std::string> Keys(const FakeApp& f, const std::string& order) {
  std::vector<std::string> keys;
  for (const Line& l : f.app.state.FavList) {
    const FavRecord r = ParseFav(l);
    if (order == "path") keys.push_back(AsciiUpper(r.path));
    if (order == "tag") keys.push_back(AsciiUpper(r.tag + r.path));
    if (order == "count") keys.push_back(std::to_string(ToInt32(r.count, 0)));
    if (order == "datea") keys.push_back(r.datea);
    if (order == "datem") keys.push_back(r.datem);
  }
  return keys;
}

// Where each line of a list showing all of FavList sits in it.
std::vector<std::uint32_t> Positions(std::size_t n) {
  std::vector<std::uint32_t> p(n);
  std::iota(p.begin(), p.end(), 0u);
  return p;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(IncrementalCapture, PutsTheLineWhereAFullSortWouldForEveryOrder) {
  std::mt19937 rng(7);
  for (const std::string order : {"path", "tag", "count", "datea", "datem"}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(order + " round " + std::to_string(round));
      const auto lines = RandomLines(rng, 1 + round * 7);
      const std::string link = "https://b.example/" + std::to_string(rng() % 4) + "new";

      FakeApp placed;
      placed.setBookmarks(lines);
      placed.app.state.List.SortKey = order;
      RefreshFavs(placed.app);
      const auto before = ToStrings(placed.app.state.FavList.lines());
      // A bookmark selected before the capture stays selected by the path orders.
      placed.app.state.List.SelIndex = static_cast<int>(rng() % lines.size());
      const Line selected =
          placed.app.state.FavList[static_cast<std::size_t>(placed.app.state.List.SelIndex)];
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
      full.app.state.List.SortKey = order;
      RefreshFavs(full.app);
      EXPECT_EQ(Keys(placed, order), Keys(full, order));
      EXPECT_EQ(Sorted(after), Sorted(all));

      // The search copy and the list on show follow.
      EXPECT_EQ(placed.app.state.List.ViewList, placed.app.state.FavList.lines());
      EXPECT_EQ(placed.app.state.List.ViewPos, Positions(placed.app.state.FavList.size()));
      EXPECT_EQ(placed.app.state.FavList.find(UpperCase("new")).size(), 1u);
      if (order == "path" || order == "tag") {
        EXPECT_EQ(
            placed.app.state.FavList[static_cast<std::size_t>(placed.app.state.List.SelIndex)],
            selected);
      }
    }
  }
}

// An edit or a deletion moves or takes out one line of a sorted list; the
// refresh after the save then has nothing to sort.
TEST(IncrementalEdit, MovesTheLineWhereAFullSortWouldForEveryOrder) {
  std::mt19937 rng(9);
  for (const std::string order : {"path", "tag", "count", "datea", "datem"}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(order + " round " + std::to_string(round));
      const auto lines = RandomLines(rng, 5 + round * 7);
      FakeApp f;
      f.setBookmarks(lines);
      f.app.state.List.SortKey = order;
      RefreshFavs(f.app);
      const int at = static_cast<int>(rng() % lines.size());
      f.app.state.List.SelIndex = at;
      const int what = round % 4;
      bool saved = false;
      if (what == 0) saved = SetFavPath(f.app, at, "https://b.example/edited");
      if (what == 1) saved = SetFavTag(f.app, at, "x");
      if (what == 2) saved = CountVisit(f.app, at);
      if (what == 3) saved = DeleteFav(f.app);
      ASSERT_TRUE(saved);
      const auto after = ToStrings(f.app.state.FavList.lines());
      EXPECT_EQ(f.app.state.List.FavPlacedVersion, f.app.state.FavList.version());

      FakeApp full;
      full.setBookmarks(after);
      full.app.state.List.SortKey = order;
      RefreshFavs(full.app);
      EXPECT_EQ(Keys(f, order), Keys(full, order));
      EXPECT_EQ(f.app.state.List.ViewList, f.app.state.FavList.lines());
      EXPECT_EQ(f.app.state.List.ViewPos, Positions(f.app.state.FavList.size()));
      EXPECT_EQ(test::ReadFile(f.path("links.txt")), LinesFileContent(f.app.state.FavList.lines()));
      if (what == 0 && (order == "path" || order == "tag")) {
        // The edited bookmark stays selected.
        EXPECT_EQ(GetFav(f.app, f.app.state.List.SelIndex).path, "https://b.example/edited");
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
    f.app.state.List.SortKey = "datea";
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
  f.app.state.List.SortKey = "path";
  RefreshFavs(f.app);
  SelectFav(f.app, 3);  // "d"
  f.app.state.Saves[DataFile::Links].unreadable = true;
  EXPECT_FALSE(AddFav(f.app, "https://c.example/", "tag1"));
  EXPECT_EQ(ToStrings(f.app.state.FavList.lines()),
            (std::vector<std::string>{"a^^^^", "b^^^^", "c^^^^", "d^^^^", "e^^^^"}));
  EXPECT_EQ(f.app.state.List.SelIndex, 3);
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
    f.app.state.List.SortKey = round % 2 ? "path" : "datea";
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
      if (s.List.ViewList.empty()) continue;
      const int v = static_cast<int>(rng() % (s.List.ViewList.size() + 2)) - 1;
      const int last = static_cast<int>(s.List.ViewList.size()) - 1;
      const int row = v > last ? 0 : (v < 0 ? last : v);
      int expected = FavIndex(f.app, s.List.ViewList[static_cast<std::size_t>(row)]);
      if (expected == -1) expected = 0;
      SelectFav(f.app, v);
      EXPECT_EQ(s.List.SelIndex, expected);
    }
  }
}

}  // namespace
}  // namespace zk
