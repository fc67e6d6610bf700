// What the bookmark list shows of FavList: the lines the search matched,
// where each sits in FavList, the selection, the first row drawn and the
// order.
//
// The view remembers facts about FavList that hold only while FavList is at
// the version they were taken at: where each row sits, and which order the
// lines are in. Every such fact is noted and asked through the methods
// below, which compare versions in one way; nobody else reads a version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/bookmark_order.h"
#include "bookmarks/bookmarks.h"
#include "core/line.h"

namespace zk {

class BookmarkView {
 public:
  // --- What the list shows.

  // The lines on show: handles to the texts of FavList (an edit puts a new
  // line into FavList only). While all of FavList shows, they are FavList's
  // own lines, read through, as FavList is now.
  const std::vector<Line>& rows() const { return all_ ? all_->lines() : rows_; }
  std::size_t size() const { return rows().size(); }
  bool empty() const { return rows().empty(); }

  // Shows every line of favs, which the view then reads through until the
  // next search or clear(): no line is copied, at a million lines or at
  // one, and every later change of favs shows at once. favs must outlive
  // the view's showing it.
  void showAll(const Bookmarks& favs);
  // Shows the lines of favs at positions (ascending), as the search found
  // them. When every line was found and all of favs is on show already, the
  // list stays as it is: a million lines need not be put there again.
  void showFound(const Bookmarks& favs, std::vector<std::uint32_t> positions);
  // Shows nothing.
  void clear();

  // The index in favs of row (the last line equal to it when lines repeat),
  // without a scan of favs in the usual case; -1 outside the rows.
  int favIndexOfRow(const Bookmarks& favs, int row) const;
  // The last row showing exactly line, or -1.
  int rowOf(std::string_view line) const;

  // --- The order.

  // The order the user picked; the refresh sorts by it.
  BookmarkOrder order() const { return order_; }
  void setOrder(BookmarkOrder order) { order_ = order; }

  // favs was just sorted by order(): a new line can be put in its place.
  void noteSorted(const Bookmarks& favs);
  // favs is in order, although no refresh sorted it: sorted off the
  // user-interface thread, or kept in order by the change just made. The
  // next refresh need not sort it.
  void noteInOrder(const Bookmarks& favs, BookmarkOrder order);
  // Whether favs, as it is now, is known to be in order().
  bool inOrder(const Bookmarks& favs) const;
  // Whether the refresh has to sort favs by order(); a list sorted by the
  // refresh itself is sorted again (the date ties draw anew).
  bool needsSort(const Bookmarks& favs) const;

  // --- The selection and the first row drawn.

  // The selected bookmark's index in FavList; may lie outside it.
  int selected() const { return selected_; }
  void select(int favIndex) { selected_ = favIndex; }
  // The selection keeps pointing at its line when a line is put into
  // FavList at index at, taken out from there, or moved from one index to
  // another.
  void followInsert(std::size_t at);
  void followErase(std::size_t at);
  void followMove(std::size_t from, std::size_t to);

  // The first row drawn, as stored: the paint brings it into range.
  int top() const { return top_; }
  void setTop(int row) { top_ = row; }

  // --- The search.

  // The text the last search was run with: a key in the search line that
  // leaves its text as this searches nothing again.
  const std::string& searchedText() const { return searchedText_; }
  void noteSearched(std::string text) { searchedText_ = std::move(text); }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};

  // How many changes favs had since a fact was noted at version: 0 while
  // the fact holds.
  static std::uint64_t ChangesSince(std::uint64_t version, const Bookmarks& favs) {
    return favs.version() - version;
  }
  // The list shown whole, or null while rows_ holds what the search found.
  const Bookmarks* all_ = nullptr;
  std::vector<Line> rows_;
  // Where each row sits in FavList, as the search found it, while FavList
  // is at version positionsVersion_.
  std::vector<std::uint32_t> positions_;
  std::uint64_t positionsVersion_ = kNever;
  // The order FavList is in while it is at orderVersion_; placedVersion_:
  // the version at which it was noted in order without a sort, which the
  // next refresh takes as sorted.
  BookmarkOrder sortedBy_ = kFirstBookmarkOrder;
  std::uint64_t orderVersion_ = kNever;
  std::uint64_t placedVersion_ = kNever;
  BookmarkOrder order_ = kFirstBookmarkOrder;
  int selected_ = 0;
  int top_ = 0;
  std::string searchedText_;
};

}  // namespace zk
