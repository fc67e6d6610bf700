#include "bookmarks/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/text.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"

namespace zk {

namespace {

// The texts the orders compare, folded once per sort: ASCII letters only, so
// that every other byte (each byte of a UTF-8 character included) compares by
// its value. All keys sit in one buffer; a key compares bytes unsigned,
// shorter first on a tie, as std::string does.
struct TextKey {
  std::uint64_t from;  // where the key starts in the buffer
  std::uint32_t size;
  std::uint32_t line;
};

struct CountKey {
  std::int32_t count;
  std::uint32_t line;
};

std::string_view Field(std::string_view line, int n) {
  std::size_t start = 0;
  for (int k = 0; k < n; ++k) {
    const auto caret = line.find('^', start);
    if (caret == std::string_view::npos) return {};
    start = caret + 1;
  }
  const auto end = line.find('^', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

enum FieldNo { kPath = 0, kTag = 1, kCount = 2, kDateA = 3, kDateM = 4 };

// The line numbers in the order of their keys: appendKey(i, buffer) appends
// line i's key, which is then folded. greaterFirst reverses the order.
template <typename AppendKey>
std::vector<std::uint32_t> OrderByKeys(std::size_t n, bool greaterFirst, AppendKey appendKey) {
  std::string buffer;
  std::vector<TextKey> keys(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t from = buffer.size();
    appendKey(i, buffer);
    keys[i] = {from, static_cast<std::uint32_t>(buffer.size() - from),
               static_cast<std::uint32_t>(i)};
  }
  for (char& c : buffer) c = AsciiUpper(c);
  const char* base = buffer.data();
  const auto less = [base](const TextKey& a, const TextKey& b) {
    const int c = std::memcmp(base + a.from, base + b.from, std::min(a.size, b.size));
    return c != 0 ? c < 0 : a.size < b.size;
  };
  if (greaterFirst)
    std::sort(keys.begin(), keys.end(),
              [&](const TextKey& a, const TextKey& b) { return less(b, a); });
  else
    std::sort(keys.begin(), keys.end(), less);
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = keys[i].line;
  return order;
}

// Ascending by folded path, or by folded tag followed directly by path.
std::vector<std::uint32_t> OrderByText(const std::vector<Line>& favs, bool byTag) {
  return OrderByKeys(favs.size(), false, [&](std::size_t i, std::string& out) {
    if (byTag) out.append(Field(favs[i], kTag));
    out.append(Field(favs[i], kPath));
  });
}

std::vector<std::uint32_t> OrderByCount(const std::vector<Line>& favs) {
  std::vector<CountKey> keys(favs.size());
  for (std::size_t i = 0; i < favs.size(); ++i)
    keys[i] = {ToInt32(Field(favs[i], kCount), 0), static_cast<std::uint32_t>(i)};
  std::sort(keys.begin(), keys.end(),
            [](const CountKey& a, const CountKey& b) { return a.count > b.count; });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].line;
  return order;
}

// Newest first. Equal dates fall into a random order: each bookmark's key
// carries a number drawn for this sort, and an empty date sorts as the first
// of January 2020 with that number as its time of day.
template <typename Draw>
std::vector<std::uint32_t> OrderByDate(const std::vector<Line>& favs, int field, Draw draw) {
  return OrderByKeys(favs.size(), true, [&](std::size_t i, std::string& out) {
    out.append(Field(favs[i], field)).append("20.01.01 ").append(std::to_string(draw(99999)));
  });
}

struct Order {
  const char* key;
  Btn button;
};
constexpr Order kOrders[] = {
    {"path", Btn::btnCompareFavPath},          {"tag", Btn::btnCompareFavTag},
    {"count", Btn::btnCompareFavCount},        {"datea", Btn::btnCompareFavDateAdded},
    {"datem", Btn::btnCompareFavDateModified},
};

bool KnownOrder(const std::string& key) {
  return std::any_of(std::begin(kOrders), std::end(kOrders),
                     [&](const Order& o) { return key == o.key; });
}

void MarkOrderButtons(App& app) {
  for (const Order& o : kOrders) {
    app.state.button(o.button).IsSelected = app.state.List.SortKey == o.key ? 1 : 0;
    app.screen.repaintButton(o.button);
  }
}

// Folded text comparison, as the sort compares its keys.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string JoinedKey(std::string_view line, bool byTag) {
  std::string key;
  if (byTag) key.append(Field(line, kTag));
  key.append(Field(line, kPath));
  return key;
}

// A date key compares its date text followed by "20.01.01 " and the number
// drawn for the sort. Against a line whose number is not known, the answer
// is decided only when the texts differ before the number; otherwise the
// two tie, and the draw would have put them either way.
int CompareDateKeys(std::string_view dateA, std::string_view dateB) {
  const std::string a = std::string(dateA) + "20.01.01 ";
  const std::string b = std::string(dateB) + "20.01.01 ";
  const std::size_t n = std::min(a.size(), b.size());
  return CompareFolded(std::string_view(a).substr(0, n), std::string_view(b).substr(0, n));
}

// How two lines stand in the order of key, as the refresh sorts: negative
// when a comes first, positive when b does, zero when the order lets them
// stand either way.
int CompareInOrder(const std::string& key, std::string_view a, std::string_view b) {
  if (key == "path" || key == "tag") {
    const bool byTag = key == "tag";
    return CompareFolded(JoinedKey(a, byTag), JoinedKey(b, byTag));
  }
  if (key == "count") {  // the most visited first
    const std::int32_t x = ToInt32(Field(a, kCount), 0);
    const std::int32_t y = ToInt32(Field(b, kCount), 0);
    return x > y ? -1 : (x < y ? 1 : 0);
  }
  const int field = key == "datea" ? kDateA : kDateM;  // the newest first
  return -CompareDateKeys(Field(a, field), Field(b, field));
}

// Whether line may stand at index of FavList, sorted by key, in place of the
// line there: the lines before and after it do not contradict the order.
bool FitsAt(const App& app, const std::string& key, std::string_view line, std::size_t index) {
  const auto& favs = app.state.FavList;
  return (index == 0 || CompareInOrder(key, favs[index - 1], line) <= 0) &&
         (index + 1 >= favs.size() || CompareInOrder(key, line, favs[index + 1]) <= 0);
}

// The index where line goes in FavList, sorted by key as the refresh sorts.
std::size_t InsertPlace(App& app, const std::string& key, std::string_view line) {
  const auto& favs = app.state.FavList.lines();
  auto placeAfter = [&](auto before) {
    return std::partition_point(favs.begin(), favs.end(), [&](const Line& x) {
      return before(CompareInOrder(key, x, line));
    });
  };
  if (key == "path" || key == "tag")  // after every line that does not come after it
    return static_cast<std::size_t>(placeAfter([](int c) { return c <= 0; }) - favs.begin());
  if (key == "count")  // before the lines with as many visits
    return static_cast<std::size_t>(placeAfter([](int c) { return c < 0; }) - favs.begin());
  // Dates: after the lines that are surely newer, before those that are
  // surely older, at a random place among those it ties with.
  const auto first = placeAfter([](int c) { return c < 0; });
  const auto last = placeAfter([](int c) { return c <= 0; });
  const auto ties = static_cast<int>(last - first);
  const int offset = ties > 0 ? app.random.next(ties + 1) : 0;
  return static_cast<std::size_t>(first - favs.begin()) + static_cast<std::size_t>(offset);
}

}  // namespace

std::string UsedOrder(const std::string& key) {
  return KnownOrder(key) ? key : "datea";
}

std::optional<std::vector<std::uint32_t>> OrderOfLines(const std::vector<Line>& lines,
                                                       const std::string& key, std::uint32_t seed) {
  if (key == "path" || key == "tag") return OrderByText(lines, key == "tag");
  if (key == "count") return OrderByCount(lines);
  if (key != "datea" && key != "datem") return std::nullopt;
  std::minstd_rand numbers(seed);
  return OrderByDate(lines, key == "datea" ? kDateA : kDateM, [&numbers](int n) {
    return static_cast<int>(numbers() % static_cast<std::uint32_t>(n));
  });
}

void NoteFavsInOrder(App& app, const std::string& key) {
  auto& s = app.state;
  s.List.FavOrder = key;
  s.List.FavOrderVersion = s.List.FavPlacedVersion = s.FavList.version();
}

namespace {

bool InOrder(const App& app) {
  const auto& s = app.state;
  return s.List.FavOrderVersion == s.FavList.version() && s.List.FavOrder == s.List.SortKey &&
         KnownOrder(s.List.SortKey);
}

// FavList, just changed, is still in the order of SortKey.
void KeptInOrder(App& app) {
  auto& s = app.state;
  s.List.FavOrderVersion = s.List.FavPlacedVersion = s.FavList.version();
}

}  // namespace

std::size_t PlaceNewFav(App& app, Line line) {
  auto& s = app.state;
  const bool inOrder = InOrder(app);
  const std::size_t at = inOrder ? InsertPlace(app, s.List.SortKey, line) : s.FavList.size();
  s.FavList.insert(at, std::move(line));
  if (s.List.SelIndex >= 0 && static_cast<std::size_t>(s.List.SelIndex) >= at) ++s.List.SelIndex;
  if (inOrder) KeptInOrder(app);
  return at;
}

std::size_t SetFavInOrder(App& app, std::size_t index, Line line) {
  auto& s = app.state;
  if (!InOrder(app)) {
    s.FavList.set(index, std::move(line));
    return index;
  }
  if (FitsAt(app, s.List.SortKey, line, index)) {
    // Most edits leave the line where it stands: a tag edit in the path
    // order, a visit in the date-added order.
    s.FavList.set(index, std::move(line));
    KeptInOrder(app);
    return index;
  }
  const bool selected = s.List.SelIndex == static_cast<int>(index);
  s.FavList.erase(index);
  if (s.List.SelIndex > static_cast<int>(index)) --s.List.SelIndex;
  const std::size_t at = InsertPlace(app, s.List.SortKey, line);
  s.FavList.insert(at, std::move(line));
  if (selected)
    s.List.SelIndex = static_cast<int>(at);
  else if (s.List.SelIndex >= 0 && static_cast<std::size_t>(s.List.SelIndex) >= at)
    ++s.List.SelIndex;
  KeptInOrder(app);
  return at;
}

void EraseFavInOrder(App& app, std::size_t index) {
  auto& s = app.state;
  const bool inOrder = InOrder(app);
  s.FavList.erase(index);
  if (s.List.SelIndex > 0 && static_cast<std::size_t>(s.List.SelIndex) > index) --s.List.SelIndex;
  if (inOrder) KeptInOrder(app);
}

void RefreshFavs(App& app) {
  auto& s = app.state;
  const std::string t = app.screen.text(Component::MemoSearch);
  // While a suffix command is being typed the list stays as it is.
  if (t.size() == 1 ? t[0] == '-' : t.size() >= 2 && t[t.size() - 2] == '-') return;
  s.List.SortKey = UsedOrder(s.List.SortKey);
  // A capture put its line in place: the list is in order already.
  const bool placed =
      s.List.FavPlacedVersion == s.FavList.version() && s.List.FavOrder == s.List.SortKey;

  if (s.List.SortKey == "path" || s.List.SortKey == "tag") {
    const int last = static_cast<int>(s.FavList.size()) - 1;
    s.List.SelIndex = std::clamp(s.List.SelIndex, 0, std::max(last, 0));
    const bool had = !s.FavList.empty();
    const Line selected = had ? s.FavList[static_cast<std::size_t>(s.List.SelIndex)] : Line();
    if (!placed) s.FavList.reorder(OrderByText(s.FavList.lines(), s.List.SortKey == "tag"));
    s.List.FavOrder = s.List.SortKey;
    s.List.FavOrderVersion = s.FavList.version();
    SearchFavs(app, t);
    if (had) SelectFav(app, ViewIndex(app, selected));
  } else {
    if (placed) {
      // In order already.
    } else if (s.List.SortKey == "count") {
      s.FavList.reorder(OrderByCount(s.FavList.lines()));
    } else {
      s.FavList.reorder(OrderByDate(s.FavList.lines(), s.List.SortKey == "datea" ? kDateA : kDateM,
                                    [&app](int n) { return app.random.next(n); }));
    }
    s.List.FavOrder = s.List.SortKey;
    s.List.FavOrderVersion = s.FavList.version();
    SearchFavs(app, t);
    SelectFav(app, 0);
  }
  MarkOrderButtons(app);
}

}  // namespace zk
