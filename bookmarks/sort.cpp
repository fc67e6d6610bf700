#include "bookmarks/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"
#include "bookmarks/two_threads.h"
#include "core/text.h"

namespace zk {

namespace {

// The texts the orders compare, folded once per sort: ASCII letters only, so
// that every other byte (each byte of a UTF-8 character included) compares by
// its value. A key compares bytes unsigned, shorter first on a tie, as
// std::string does; keys that are equal keep the order their lines had.
struct KeyText {
  const char* bytes;
  std::uint32_t size;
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

// A line's place in a sort, with eight bytes of its key from the depth the
// sort has reached, most significant first: most comparisons end on these
// without reading the key.
struct SortItem {
  std::uint64_t prefix;
  std::uint32_t line;
};

// The bytes [depth, depth + 8) of key as a number, the missing ones 0.
std::uint64_t PrefixAt(const KeyText& key, std::size_t depth) {
  std::uint64_t v = 0;
  if (key.size >= depth + 8) {
    std::memcpy(&v, key.bytes + depth, 8);
    return __builtin_bswap64(v);
  }
  for (std::size_t k = 0; k < 8; ++k) {
    v <<= 8;
    if (depth + k < key.size) v |= static_cast<unsigned char>(key.bytes[depth + k]);
  }
  return v;
}

// The order of keys, newest first (greater first) when kDesc. Lines with
// equal keys keep their order in both.
template <bool kDesc>
class KeySort {
 public:
  explicit KeySort(const KeyText* keys) : keys_(keys) {}

  // Whether line a goes before line b, the keys being known equal before
  // depth (or depth being 0).
  bool before(std::uint32_t a, std::uint32_t b, std::size_t depth = 0) const {
    const KeyText& x = keys_[a];
    const KeyText& y = keys_[b];
    const std::size_t n = std::min(x.size, y.size);
    int c = depth < n ? std::memcmp(x.bytes + depth, y.bytes + depth, n - depth) : 0;
    if (c == 0) c = x.size < y.size ? -1 : (x.size > y.size ? 1 : 0);
    if (kDesc) c = -c;
    return c != 0 ? c < 0 : a < b;
  }

  // Sorts [first, last), whose keys are equal before depth: by eight bytes
  // at a time, and the lines that tie on them by the next eight, so that a
  // key is read mostly where it differs from the others.
  void sort(SortItem* first, SortItem* last, std::size_t depth) const {
    const auto n = static_cast<std::size_t>(last - first);
    if (n < 2) return;
    if (n <= kSmall || depth > kDeepest) {
      std::sort(first, last, [&](const SortItem& a, const SortItem& b) {
        return before(a.line, b.line, depth);
      });
      return;
    }
    depth += commonFrom(first, last, depth);
    for (SortItem* it = first; it != last; ++it) it->prefix = PrefixAt(keys_[it->line], depth);
    std::sort(first, last, [](const SortItem& a, const SortItem& b) {
      if (a.prefix != b.prefix) return kDesc ? a.prefix > b.prefix : a.prefix < b.prefix;
      return a.line < b.line;
    });
    for (SortItem* run = first; run != last;) {
      SortItem* end = run + 1;
      bool goesOn = keys_[run->line].size > depth + 8;
      for (; end != last && end->prefix == run->prefix; ++end)
        goesOn = goesOn || keys_[end->line].size > depth + 8;
      if (end - run > 1) {
        if (goesOn)
          sort(run, end, depth + 8);
        else  // every key ended within these eight bytes: the shorter first
          std::sort(run, end, [&](const SortItem& a, const SortItem& b) {
            return before(a.line, b.line, depth + 8);
          });
      }
      run = end;
    }
  }

 private:
  // Below this many lines a plain sort is quicker than another round.
  static constexpr std::size_t kSmall = 24;
  // Keys alike this far (a text pasted many times) end with a plain sort.
  static constexpr std::size_t kDeepest = 4096;

  // How many bytes from depth on every key of [first, last) shares.
  std::size_t commonFrom(const SortItem* first, const SortItem* last, std::size_t depth) const {
    const KeyText& k0 = keys_[first->line];
    std::size_t common = k0.size > depth ? k0.size - depth : 0;
    for (const SortItem* it = first + 1; it != last && common > 0; ++it) {
      const KeyText& k = keys_[it->line];
      const std::size_t most = std::min<std::size_t>(common, k.size > depth ? k.size - depth : 0);
      std::size_t same = 0;
      while (same < most && k.bytes[depth + same] == k0.bytes[depth + same]) ++same;
      common = same;
    }
    return common;
  }

  const KeyText* keys_;
};

// The number of items of a (sorted, na of them) among the first k of their
// merge with b (sorted, nb of them).
template <typename Before>
std::size_t TakenFromA(const SortItem* a, std::size_t na, const SortItem* b, std::size_t nb,
                       std::size_t k, Before before) {
  std::size_t lo = k > nb ? k - nb : 0;
  std::size_t hi = std::min(k, na);
  while (lo < hi) {
    const std::size_t i = lo + (hi - lo) / 2;
    if (before(a[i], b[k - i - 1]))
      lo = i + 1;
    else
      hi = i;
  }
  return lo;
}

// Sorts every line's key: each half of the lines on a thread of its own,
// then the two halves merged, each half of the merge again on its own.
template <bool kDesc>
std::vector<std::uint32_t> SortKeys(const std::vector<KeyText>& keys) {
  const std::size_t n = keys.size();
  const KeySort<kDesc> order(keys.data());
  std::vector<SortItem> items(n);
  const bool two = WorthTwoThreads(n);
  const std::size_t mid = two ? PartStart(n, 1) : n;
  RunInTwoParts(two, [&](int p) {
    const std::size_t from = p == 0 ? 0 : mid, to = p == 0 ? mid : n;
    for (std::size_t i = from; i < to; ++i) items[i] = {0, static_cast<std::uint32_t>(i)};
    order.sort(items.data() + from, items.data() + to, 0);
  });
  std::vector<std::uint32_t> result(n);
  if (!two) {
    for (std::size_t i = 0; i < n; ++i) result[i] = items[i].line;
    return result;
  }
  const auto before = [&order](const SortItem& a, const SortItem& b) {
    return order.before(a.line, b.line);
  };
  const SortItem* a = items.data();
  const SortItem* b = items.data() + mid;
  const std::size_t na = mid, nb = n - mid, k = n / 2;
  const std::size_t i = TakenFromA(a, na, b, nb, k, before);
  RunInTwoParts(true, [&](int p) {
    const SortItem *a0 = a, *a1 = a + i, *b0 = b, *b1 = b + (k - i);
    std::uint32_t* out = result.data();
    if (p == 1) a0 = a1, a1 = a + na, b0 = b1, b1 = b + nb, out += k;
    while (a0 != a1 && b0 != b1) *out++ = before(*b0, *a0) ? (b0++)->line : (a0++)->line;
    while (a0 != a1) *out++ = (a0++)->line;
    while (b0 != b1) *out++ = (b0++)->line;
  });
  return result;
}

// The line numbers in the order of their keys: appendKey(i, buffer) appends
// line i's key, which is then folded; at most room(i) bytes. greaterFirst
// reverses the order. appendKey is called from two threads at once, each
// for its own lines.
template <typename AppendKey, typename Room>
std::vector<std::uint32_t> OrderByKeys(std::size_t n, bool greaterFirst, AppendKey appendKey,
                                       Room room) {
  std::string buffers[2];
  std::vector<KeyText> keys(n);
  RunInTwoParts(WorthTwoThreads(n), [&](int p) {
    const std::size_t from = PartStart(n, p), to = PartStart(n, p + 1);
    std::string& buffer = buffers[p];
    std::size_t most = 0;
    for (std::size_t i = from; i < to; ++i) most += room(i);
    buffer.reserve(most);
    std::vector<std::uint64_t> starts(to - from + 1);
    for (std::size_t i = from; i < to; ++i) {
      starts[i - from] = buffer.size();
      appendKey(i, buffer);
    }
    starts[to - from] = buffer.size();
    for (char& c : buffer) c = AsciiUpper(c);
    for (std::size_t i = from; i < to; ++i)
      keys[i] = {buffer.data() + starts[i - from],
                 static_cast<std::uint32_t>(starts[i - from + 1] - starts[i - from])};
  });
  return greaterFirst ? SortKeys<true>(keys) : SortKeys<false>(keys);
}

// Ascending by folded path, or by folded tag followed directly by path.
std::vector<std::uint32_t> OrderByText(const std::vector<Line>& favs, bool byTag) {
  return OrderByKeys(
      favs.size(), false,
      [&](std::size_t i, std::string& out) {
        if (byTag) out.append(Field(favs[i], kTag));
        out.append(Field(favs[i], kPath));
      },
      [&](std::size_t i) { return favs[i].size(); });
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
  // Drawn in the order of the lines, before the keys are made on two threads.
  std::vector<int> drawn(favs.size());
  for (int& d : drawn) d = draw(99999);
  return OrderByKeys(
      favs.size(), true,
      [&](std::size_t i, std::string& out) {
        char number[16];
        const int digits = std::snprintf(number, sizeof number, "%d", drawn[i]);
        out.append(Field(favs[i], field))
            .append("20.01.01 ")
            .append(number, digits > 0 ? digits : 0);
      },
      [&](std::size_t i) { return favs[i].size() + 9 + 12; });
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
