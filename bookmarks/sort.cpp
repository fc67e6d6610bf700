#include "bookmarks/sort.h"

#include <algorithm>
#include <cstdint>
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
// its value. std::string compares bytes unsigned, shorter first on a tie.
struct TextKey {
  std::string key;
  std::uint32_t line;
};

struct CountKey {
  std::int32_t count;
  std::uint32_t line;
};

void FoldAscii(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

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

// Ascending by folded path, or by folded tag followed directly by path.
std::vector<std::uint32_t> OrderByText(const std::vector<std::string>& favs, bool byTag) {
  std::vector<TextKey> keys(favs.size());
  for (std::size_t i = 0; i < favs.size(); ++i) {
    std::string& k = keys[i].key;
    if (byTag) {
      const std::string_view tag = Field(favs[i], kTag);
      const std::string_view path = Field(favs[i], kPath);
      k.reserve(tag.size() + path.size());
      k.append(tag).append(path);
    } else {
      k.assign(Field(favs[i], kPath));
    }
    FoldAscii(k);
    keys[i].line = static_cast<std::uint32_t>(i);
  }
  std::sort(keys.begin(), keys.end(), [](const TextKey& a, const TextKey& b) { return a.key < b.key; });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].line;
  return order;
}

std::vector<std::uint32_t> OrderByCount(const std::vector<std::string>& favs) {
  std::vector<CountKey> keys(favs.size());
  for (std::size_t i = 0; i < favs.size(); ++i)
    keys[i] = {ToInt32(Field(favs[i], kCount), 0), static_cast<std::uint32_t>(i)};
  std::sort(keys.begin(), keys.end(), [](const CountKey& a, const CountKey& b) { return a.count > b.count; });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].line;
  return order;
}

// Newest first. Equal dates fall into a random order: each bookmark's key
// carries a number drawn for this sort, and an empty date sorts as the first
// of January 2020 with that number as its time of day.
std::vector<std::uint32_t> OrderByDate(App& app, int field) {
  const auto& favs = app.state.FavList;
  std::vector<TextKey> keys(favs.size());
  for (std::size_t i = 0; i < favs.size(); ++i) {
    std::string& k = keys[i].key;
    k.assign(Field(favs[i], field));
    k.append("20.01.01 ").append(std::to_string(app.random.next(99999)));
    FoldAscii(k);
    keys[i].line = static_cast<std::uint32_t>(i);
  }
  std::sort(keys.begin(), keys.end(), [](const TextKey& a, const TextKey& b) { return a.key > b.key; });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].line;
  return order;
}

// Puts FavList, and the search's upper-cased copy with it, into the order.
void Reorder(ProgramState& s, const std::vector<std::uint32_t>& order) {
  std::vector<std::string> sorted;
  sorted.reserve(order.size());
  for (std::uint32_t k : order) sorted.push_back(std::move(s.FavList[k]));
  s.FavList = std::move(sorted);
  if (s.FavUpper.size() == order.size())
    s.FavUpper.reorder(order);
  else
    s.FavUpper.rebuild(s.FavList);
}

struct Order {
  const char* key;
  Btn button;
};
constexpr Order kOrders[] = {
    {"path", Btn::btnCompareFavPath},
    {"tag", Btn::btnCompareFavTag},
    {"count", Btn::btnCompareFavCount},
    {"datea", Btn::btnCompareFavDateAdded},
    {"datem", Btn::btnCompareFavDateModified},
};

bool KnownOrder(const std::string& key) {
  return std::any_of(std::begin(kOrders), std::end(kOrders), [&](const Order& o) { return key == o.key; });
}

void MarkOrderButtons(App& app) {
  for (const Order& o : kOrders) {
    app.state.button(o.button).IsSelected = app.state.SortKey == o.key ? 1 : 0;
    app.screen.repaintButton(o.button);
  }
}

}  // namespace

void RefreshFavs(App& app) {
  auto& s = app.state;
  const std::string t = app.screen.text(Component::MemoSearch);
  // While a suffix command is being typed the list stays as it is.
  if (t.size() == 1 ? t[0] == '-' : t.size() >= 2 && t[t.size() - 2] == '-') return;
  if (!KnownOrder(s.SortKey)) s.SortKey = "datea";

  if (s.SortKey == "path" || s.SortKey == "tag") {
    const int last = static_cast<int>(s.FavList.size()) - 1;
    s.SelIndex = std::clamp(s.SelIndex, 0, std::max(last, 0));
    const bool had = !s.FavList.empty();
    const std::string selected = had ? s.FavList[static_cast<std::size_t>(s.SelIndex)] : std::string();
    Reorder(s, OrderByText(s.FavList, s.SortKey == "tag"));
    SearchFavs(app, t);
    if (had) SelectFav(app, ViewIndex(app, selected));
  } else {
    if (s.SortKey == "count")
      Reorder(s, OrderByCount(s.FavList));
    else
      Reorder(s, OrderByDate(app, s.SortKey == "datea" ? kDateA : kDateM));
    SearchFavs(app, t);
    SelectFav(app, 0);
  }
  MarkOrderButtons(app);
}

}  // namespace zk
