// The orders of the bookmark list: one row per order says which button picks
// it, which column it colours, whether the greatest comes first and what it
// compares. The sort, the column buttons and the list's paint read this table;
// a new order is one enum value and one row here, and the comparison it needs
// in bookmark_order.cpp when it is a new kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/components.h"
#include "core/line.h"

namespace zk {

enum class BookmarkOrder { Path, Tag, Count, DateAdded, DateModified };

// The columns of the bookmark list after the row number; each shows the
// field of the line with the same number (path^tag^count^datea^datem).
enum class BookmarkColumn { Path = 0, Tag = 1, Count = 2, DateAdded = 3, DateModified = 4 };

// What an order compares, its lines' keys folded by ASCII letters only.
enum class OrderKey {
  Text,         // the column's text
  TagThenPath,  // the tag followed directly by the path
  Number,       // the column's number; not a number counts as 0
  Date,         // the column's date; equal dates fall into a random order
};

struct BookmarkOrderRow {
  BookmarkOrder order;
  const char* name;  // for diagnostics and test traces
  Btn button;        // the column button that picks it and shows it picked
  BookmarkColumn column;
  bool greatestFirst;  // the newest, the most visited first
  OrderKey key;
};

inline constexpr std::array kBookmarkOrders{
    BookmarkOrderRow{BookmarkOrder::Path, "path", Btn::btnCompareFavPath, BookmarkColumn::Path,
                     false, OrderKey::Text},
    BookmarkOrderRow{BookmarkOrder::Tag, "tag", Btn::btnCompareFavTag, BookmarkColumn::Tag, false,
                     OrderKey::TagThenPath},
    BookmarkOrderRow{BookmarkOrder::Count, "count", Btn::btnCompareFavCount, BookmarkColumn::Count,
                     true, OrderKey::Number},
    BookmarkOrderRow{BookmarkOrder::DateAdded, "datea", Btn::btnCompareFavDateAdded,
                     BookmarkColumn::DateAdded, true, OrderKey::Date},
    BookmarkOrderRow{BookmarkOrder::DateModified, "datem", Btn::btnCompareFavDateModified,
                     BookmarkColumn::DateModified, true, OrderKey::Date},
};

// The order the list has before the user picks one.
inline constexpr BookmarkOrder kFirstBookmarkOrder = BookmarkOrder::DateAdded;

constexpr const BookmarkOrderRow& RowOf(BookmarkOrder order) {
  for (const BookmarkOrderRow& row : kBookmarkOrders)
    if (row.order == order) return row;
  return kBookmarkOrders[0];
}

// The order of lines as the list sorts them; the date orders break their
// ties with one number per line, drawn by draw(99999) in the order of the
// lines. Touches no program state, so it may run off the user-interface
// thread.
std::vector<std::uint32_t> OrderOfLines(const std::vector<Line>& lines, BookmarkOrder order,
                                        const std::function<int(int)>& draw);
// The same with the numbers drawn from a generator seeded with seed.
std::vector<std::uint32_t> OrderOfLines(const std::vector<Line>& lines, BookmarkOrder order,
                                        std::uint32_t seed);

// How two lines stand in the order: negative when a comes first, positive
// when b does, zero when the order lets them stand either way (a date tie
// is decided by the number drawn for the sort, which a line placed later
// does not have).
int CompareInOrder(BookmarkOrder order, std::string_view a, std::string_view b);

// Whether line may stand at index of lines, which are in order, in place of
// the line there: the lines before and after it do not contradict the order.
bool FitsAt(BookmarkOrder order, const std::vector<Line>& lines, std::string_view line,
            std::size_t index);

// The index where line goes among lines, which are in order, as the sort
// would put it: after the lines it does not go before; among the date ties
// at a place drawn by draw(ties + 1).
std::size_t PlaceInOrder(BookmarkOrder order, const std::vector<Line>& lines, std::string_view line,
                         const std::function<int(int)>& draw);

}  // namespace zk
