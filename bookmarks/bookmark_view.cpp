#include "bookmarks/bookmark_view.h"

#include <numeric>
#include <utility>

namespace zk {

bool BookmarkView::followOneChange(const Bookmarks& favs) {
  const std::size_t n = favs.size();
  const auto& c = favs.lastChange();
  if (ChangesSince(positionsVersion_, favs) != 1 || c.index >= n + 1 ||
      positions_.size() != rows_.size())
    return false;
  using K = Bookmarks::Change::Kind;
  const auto at = static_cast<std::ptrdiff_t>(c.index);
  if (c.kind == K::Set && rows_.size() == n) {
    rows_[c.index] = favs[c.index];
  } else if (c.kind == K::Insert && rows_.size() + 1 == n) {
    rows_.insert(rows_.begin() + at, favs[c.index]);
    positions_.push_back(static_cast<std::uint32_t>(n - 1));
  } else if (c.kind == K::Erase && rows_.size() == n + 1) {
    rows_.erase(rows_.begin() + at);
    positions_.pop_back();
  } else {
    return false;
  }
  return true;
}

void BookmarkView::showAll(const Bookmarks& favs) {
  if (!followOneChange(favs)) {
    rows_ = favs.lines();
    positions_.resize(rows_.size());
    std::iota(positions_.begin(), positions_.end(), 0u);
  }
  positionsVersion_ = favs.version();
}

void BookmarkView::showFound(const Bookmarks& favs, std::vector<std::uint32_t> positions) {
  const bool showsAll = ChangesSince(positionsVersion_, favs) == 0 && rows_.size() == favs.size() &&
                        positions.size() == favs.size();
  if (showsAll) return;
  std::vector<Line> rows;
  rows.reserve(positions.size());
  for (std::uint32_t k : positions) rows.push_back(favs[k]);
  rows_ = std::move(rows);
  positions_ = std::move(positions);
  positionsVersion_ = favs.version();
}

void BookmarkView::clear() {
  rows_.clear();
  positions_.clear();
  positionsVersion_ = kNever;
}

int BookmarkView::favIndexOfRow(const Bookmarks& favs, int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return -1;
  const auto r = static_cast<std::size_t>(row);
  const Line& line = rows_[r];
  // The position the search found answers when favs has not changed since
  // and no other line equals it; otherwise the last equal line counts and
  // only a scan finds it.
  if (ChangesSince(positionsVersion_, favs) == 0 && positions_.size() == rows_.size()) {
    const std::size_t p = positions_[r];
    if (p < favs.size() && favs[p] == line && favs.unique(p)) return static_cast<int>(p);
  }
  for (std::size_t i = favs.size(); i-- > 0;)
    if (favs[i] == line) return static_cast<int>(i);
  return -1;
}

int BookmarkView::rowOf(std::string_view line) const {
  for (std::size_t i = rows_.size(); i-- > 0;)
    if (rows_[i] == line) return static_cast<int>(i);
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
