#include "bookmarks/bookmark_view.h"

#include <utility>

namespace zk {

void BookmarkView::showAll(const Bookmarks& favs) {
  all_ = &favs;
  rows_.clear();
  positions_.clear();
  positionsVersion_ = kNever;
}

void BookmarkView::showFound(const Bookmarks& favs, std::vector<std::uint32_t> positions) {
  // Every line found while all of favs shows: the list stays as it is.
  const bool showsAll =
      all_ == &favs || (ChangesSince(positionsVersion_, favs) == 0 && rows_.size() == favs.size());
  if (showsAll && positions.size() == favs.size()) return;
  all_ = nullptr;
  // The rows' block is kept from one search to the next: each key typed
  // narrows the rows, which then fit where the last ones were, in memory
  // already touched.
  rows_.clear();
  rows_.reserve(positions.size());
  for (std::uint32_t k : positions) rows_.push_back(favs[k]);
  positions_ = std::move(positions);
  positionsVersion_ = favs.version();
}

void BookmarkView::clear() {
  all_ = nullptr;
  rows_.clear();
  positions_.clear();
  positionsVersion_ = kNever;
}

int BookmarkView::favIndexOfRow(const Bookmarks& favs, int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= size()) return -1;
  const auto r = static_cast<std::size_t>(row);
  const Line& line = rows()[r];
  // While favs shows whole, row r is its line r; otherwise the position the
  // search found answers when favs has not changed since. Either holds only
  // when no other line equals it: the last equal line counts, and only a
  // scan finds it.
  if (all_ == &favs && favs.unique(r)) return row;
  if (!all_ && ChangesSince(positionsVersion_, favs) == 0 && positions_.size() == rows_.size()) {
    const std::size_t p = positions_[r];
    if (p < favs.size() && favs[p] == line && favs.unique(p)) return static_cast<int>(p);
  }
  for (std::size_t i = favs.size(); i-- > 0;)
    if (favs[i] == line) return static_cast<int>(i);
  return -1;
}

int BookmarkView::rowOf(std::string_view line) const {
  const std::vector<Line>& rows = this->rows();
  for (std::size_t i = rows.size(); i-- > 0;)
    if (rows[i] == line) return static_cast<int>(i);
  return -1;
}

void BookmarkView::noteSorted(const Bookmarks& favs) {
  sortedBy_ = order_;
  orderVersion_ = favs.version();
}

void BookmarkView::noteInOrder(const Bookmarks& favs, BookmarkOrder order) {
  sortedBy_ = order;
  orderVersion_ = placedVersion_ = favs.version();
}

bool BookmarkView::inOrder(const Bookmarks& favs) const {
  return ChangesSince(orderVersion_, favs) == 0 && sortedBy_ == order_;
}

bool BookmarkView::needsSort(const Bookmarks& favs) const {
  return !(ChangesSince(placedVersion_, favs) == 0 && sortedBy_ == order_);
}

void BookmarkView::followInsert(std::size_t at) {
  if (selected_ >= 0 && static_cast<std::size_t>(selected_) >= at) ++selected_;
}

void BookmarkView::followErase(std::size_t at) {
  if (selected_ > 0 && static_cast<std::size_t>(selected_) > at) --selected_;
}

void BookmarkView::followMove(std::size_t from, std::size_t to) {
  if (selected_ >= 0 && static_cast<std::size_t>(selected_) == from) {
    selected_ = static_cast<int>(to);
    return;
  }
  followErase(from);
  followInsert(to);
}

}  // namespace zk
