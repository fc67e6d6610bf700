#include "bookmarks/bookmarks.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace zk {

namespace {

std::uint64_t HashOf(const Line& line) {
  return std::hash<std::string_view>{}(line.view());
}

}  // namespace

void Bookmarks::hashAdd(const Line& line) {
  const std::uint64_t h = HashOf(line);
  hashes_.insert(std::upper_bound(hashes_.begin(), hashes_.end(), h), h);
}

void Bookmarks::hashRemove(const Line& line) {
  const auto it = std::lower_bound(hashes_.begin(), hashes_.end(), HashOf(line));
  if (it != hashes_.end()) hashes_.erase(it);
}

bool Bookmarks::unique(std::size_t i) const {
  const auto range = std::equal_range(hashes_.begin(), hashes_.end(), HashOf(lines_.at(i)));
  return range.second - range.first == 1;
}

void Bookmarks::assign(std::vector<Line> lines) {
  lines_ = std::move(lines);
  upper_.rebuild(lines_);
  hashes_.clear();
  hashes_.reserve(lines_.size());
  for (const Line& l : lines_) hashes_.push_back(HashOf(l));
  std::sort(hashes_.begin(), hashes_.end());
  changed();
}

void Bookmarks::assign(Bookmarks&& built) {
  lines_ = std::move(built.lines_);
  upper_ = std::move(built.upper_);
  hashes_ = std::move(built.hashes_);
  built.clear();
  changed();
}

void Bookmarks::set(std::size_t i, Line line) {
  hashRemove(lines_.at(i));
  hashAdd(line);
  lines_[i] = std::move(line);
  upper_.set(i, lines_[i]);
  changed(Change::Kind::Set, i);
}

void Bookmarks::append(Line line) {
  hashAdd(line);
  lines_.push_back(std::move(line));
  upper_.append(lines_.back());
  changed(Change::Kind::Insert, lines_.size() - 1);
}

void Bookmarks::insert(std::size_t i, Line line) {
  hashAdd(line);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i), std::move(line));
  upper_.insert(i, lines_[i]);
  changed(Change::Kind::Insert, i);
}

void Bookmarks::erase(std::size_t i) {
  hashRemove(lines_.at(i));
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
  upper_.erase(i);
  changed(Change::Kind::Erase, i);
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
