#include "bookmarks/bookmarks.h"

#include <utility>

namespace zk {

void Bookmarks::assign(std::vector<Line> lines) {
  lines_ = std::move(lines);
  upper_.rebuild(lines_);
  changed();
}

void Bookmarks::set(std::size_t i, Line line) {
  lines_.at(i) = std::move(line);
  upper_.set(i, lines_[i]);
  changed();
}

void Bookmarks::append(Line line) {
  lines_.push_back(std::move(line));
  upper_.append(lines_.back());
  changed();
}

void Bookmarks::insert(std::size_t i, Line line) {
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i), std::move(line));
  upper_.insert(i, lines_[i]);
  changed();
}

void Bookmarks::erase(std::size_t i) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
  upper_.erase(i);
  changed();
}

void Bookmarks::reorder(const std::vector<std::uint32_t>& order) {
  std::vector<Line> sorted;
  sorted.reserve(order.size());
  for (std::uint32_t k : order) sorted.push_back(std::move(lines_[k]));
  lines_ = std::move(sorted);
  upper_.reorder(order);
  changed();
}

std::vector<std::uint32_t> Bookmarks::find(std::string needle) const {
  std::vector<std::uint32_t> hits;
  if (!lastNeedle_.empty() && needle.find(lastNeedle_) != std::string::npos)
    hits = upper_.findAmong(needle, lastMatches_);
  else
    hits = upper_.find(needle);
  lastNeedle_ = std::move(needle);
  lastMatches_ = hits;
  return hits;
}

}  // namespace zk
