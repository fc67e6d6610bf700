#include "bookmarks/bookmark_order.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "bookmarks/key_sort.h"
#include "bookmarks/two_threads.h"
#include "core/text.h"

namespace zk {

namespace {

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

std::string_view Field(std::string_view line, BookmarkColumn column) {
  return Field(line, static_cast<int>(column));
}

struct CountKey {
  std::int32_t count;
  std::uint32_t line;
};

// By folded path, or by folded tag followed directly by path.
std::vector<std::uint32_t> OrderByText(const std::vector<Line>& favs, const BookmarkOrderRow& row) {
  const bool byTag = row.key == OrderKey::TagThenPath;
  return OrderByKeys(
      favs.size(), row.greatestFirst,
      [&](std::size_t i, std::string& out) {
        if (byTag) out.append(Field(favs[i], BookmarkColumn::Tag));
        out.append(Field(favs[i], byTag ? BookmarkColumn::Path : row.column));
      },
      [&](std::size_t i) { return favs[i].size(); });
}

std::vector<std::uint32_t> OrderByNumber(const std::vector<Line>& favs,
                                         const BookmarkOrderRow& row) {
  std::vector<CountKey> keys(favs.size());
  for (std::size_t i = 0; i < favs.size(); ++i)
    keys[i] = {ToInt32(Field(favs[i], row.column), 0), static_cast<std::uint32_t>(i)};
  std::sort(keys.begin(), keys.end(), [&row](const CountKey& a, const CountKey& b) {
    return row.greatestFirst ? a.count > b.count : a.count < b.count;
  });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].line;
  return order;
}

// A date as the program writes it, "yy.mm.dd hh:mm:ss", as the number of its
// twelve digits (which orders as the text does); -1 for any other text.
std::int64_t DateNumber(std::string_view date) {
  static constexpr std::string_view kShape = "00.00.00 00:00:00";
  if (date.size() != kShape.size()) return -1;
  std::int64_t number = 0;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = date[i];
    if (kShape[i] != '0') {
      if (c != kShape[i]) return -1;
    } else if (c < '0' || c > '9') {
      return -1;
    } else {
      number = number * 10 + (c - '0');
    }
  }
  return number;
}

// The dates' keys as numbers, when every date has the program's shape and
// every number drawn has at most five digits: the date's twelve digits, then
// the drawn number as its decimal text orders (each digit plus one in base
// 11, five places, a shorter text padded with 0 so that it comes first).
// Empty when a key does not fit; the keys as texts order those.
std::vector<std::uint64_t> DateKeysAsNumbers(const std::vector<Line>& favs, BookmarkColumn column,
                                             const std::vector<int>& drawn) {
  constexpr int kPlaces = 5;
  constexpr unsigned kDrawnBits = 18;  // 11^5 < 2^18; 10^12 < 2^40
  const std::size_t n = favs.size();
  std::vector<std::uint64_t> keys(n);
  bool fit[2] = {true, true};
  RunInTwoParts(WorthTwoThreads(n), [&](int p) {
    for (std::size_t i = PartStart(n, p); i < PartStart(n, p + 1); ++i) {
      const std::int64_t date = DateNumber(Field(favs[i], column));
      const int number = drawn[i];
      if (date < 0 || number < 0 || number > 99999) {
        fit[p] = false;
        return;
      }
      int digits[kPlaces];  // the last digit first
      int count = 0;
      for (int rest = number; count == 0 || rest > 0; rest /= 10) digits[count++] = rest % 10;
      std::uint64_t rank = 0;
      for (int k = 0; k < kPlaces; ++k)
        rank = rank * 11 + (k < count ? static_cast<std::uint64_t>(digits[count - 1 - k]) + 1 : 0);
      keys[i] = static_cast<std::uint64_t>(date) << kDrawnBits | rank;
    }
  });
  if (!fit[0] || !fit[1]) return {};
  return keys;
}

// Equal dates fall into a random order: each bookmark's key carries a
// number drawn for this sort, and an empty date sorts as the first of
// January 2020 with that number as its time of day.
std::vector<std::uint32_t> OrderByDate(const std::vector<Line>& favs, const BookmarkOrderRow& row,
                                       const std::function<int(int)>& draw) {
  // Drawn in the order of the lines, before the keys are made on two threads.
  std::vector<int> drawn(favs.size());
  for (int& d : drawn) d = draw(99999);
  // Dates the program wrote (all but odd lines edited by hand) sort as
  // numbers, several times quicker than their texts.
  if (const auto numbers = DateKeysAsNumbers(favs, row.column, drawn); !numbers.empty())
    return SortNumberKeys(numbers, row.greatestFirst);
  return OrderByKeys(
      favs.size(), row.greatestFirst,
      [&](std::size_t i, std::string& out) {
        char number[16];
        const int digits = std::snprintf(number, sizeof number, "%d", drawn[i]);
        out.append(Field(favs[i], row.column))
            .append("20.01.01 ")
            .append(number, digits > 0 ? digits : 0);
      },
      [&](std::size_t i) { return favs[i].size() + 9 + 12; });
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

std::string TextKey(std::string_view line, const BookmarkOrderRow& row) {
  if (row.key != OrderKey::TagThenPath) return std::string(Field(line, row.column));
  std::string key;
  key.append(Field(line, BookmarkColumn::Tag));
  key.append(Field(line, BookmarkColumn::Path));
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

}  // namespace

std::vector<std::uint32_t> OrderOfLines(const std::vector<Line>& lines, BookmarkOrder order,
                                        const std::function<int(int)>& draw) {
  const BookmarkOrderRow& row = RowOf(order);
  switch (row.key) {
    case OrderKey::Text:
    case OrderKey::TagThenPath:
      return OrderByText(lines, row);
    case OrderKey::Number:
      return OrderByNumber(lines, row);
    case OrderKey::Date:
      return OrderByDate(lines, row, draw);
  }
  return {};
}

std::vector<std::uint32_t> OrderOfLines(const std::vector<Line>& lines, BookmarkOrder order,
                                        std::uint32_t seed) {
  std::minstd_rand numbers(seed);
  return OrderOfLines(lines, order, [&numbers](int n) {
    return static_cast<int>(numbers() % static_cast<std::uint32_t>(n));
  });
}

int CompareInOrder(BookmarkOrder order, std::string_view a, std::string_view b) {
  const BookmarkOrderRow& row = RowOf(order);
  int c = 0;
  switch (row.key) {
    case OrderKey::Text:
    case OrderKey::TagThenPath:
      c = CompareFolded(TextKey(a, row), TextKey(b, row));
      break;
    case OrderKey::Number: {
      const std::int32_t x = ToInt32(Field(a, row.column), 0);
      const std::int32_t y = ToInt32(Field(b, row.column), 0);
      c = x < y ? -1 : (x > y ? 1 : 0);
      break;
    }
    case OrderKey::Date:
      c = CompareDateKeys(Field(a, row.column), Field(b, row.column));
      break;
  }
  return row.greatestFirst ? -c : c;
}

bool FitsAt(BookmarkOrder order, const std::vector<Line>& lines, std::string_view line,
            std::size_t index) {
  return (index == 0 || CompareInOrder(order, lines[index - 1], line) <= 0) &&
         (index + 1 >= lines.size() || CompareInOrder(order, line, lines[index + 1]) <= 0);
}

std::size_t PlaceInOrder(BookmarkOrder order, const std::vector<Line>& lines, std::string_view line,
                         const std::function<int(int)>& draw) {
  auto placeAfter = [&](auto before) {
    return static_cast<std::size_t>(
        std::partition_point(
            lines.begin(), lines.end(),
            [&](const Line& x) { return before(CompareInOrder(order, x, line)); }) -
        lines.begin());
  };
  switch (RowOf(order).key) {
    case OrderKey::Text:
    case OrderKey::TagThenPath:  // after every line that does not come after it
      return placeAfter([](int c) { return c <= 0; });
    case OrderKey::Number:  // before the lines with as many
      return placeAfter([](int c) { return c < 0; });
    case OrderKey::Date:
      break;
  }
  // Dates: after the lines that are surely newer, before those that are
  // surely older, at a random place among those it ties with.
  const std::size_t first = placeAfter([](int c) { return c < 0; });
  const std::size_t last = placeAfter([](int c) { return c <= 0; });
  const auto ties = static_cast<int>(last - first);
  return first + static_cast<std::size_t>(ties > 0 ? draw(ties + 1) : 0);
}

}  // namespace zk
