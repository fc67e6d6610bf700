/*
 * Keeps a list of lines, its search index, the sorted hashes behind unique() and a version number
 * in step. The single-line edits get the vector from ownLines(), queue hashes of what comes and
 * goes, update the index and end in changed(), which bumps the version and forgets the last
 * search. Queued hashes are folded in only when unique() asks or another list takes this one over.
 * find() and unique() are const yet write mutable members, so calls on one list must not overlap
 * across threads.
 */
#include "bookmarks/bookmarks.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

#include "bookmarks/two_threads.h"

namespace zk {

namespace {

// r must stay within 1 to 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int r) {
  return (x << r) | (x >> (64 - r));
}

// A line's hash, only ever compared with the hashes of other lines of this
// program: two lanes of eight bytes each step, so that hashing a million
// lines at a load costs a fraction of reading them.
std::uint64_t HashOf(const Line& line) {
  constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15u;
  constexpr std::uint64_t k2 = 0xC2B2AE3D27D4EB4Fu;
  const char* p = line.data();
  const std::size_t n = line.size();
  // The length seeds the hash, so a short line and the same line with zero bytes after it start
  // differently although the tail below is padded with zeros.
  std::uint64_t a = (n + 1) * k1;
  std::uint64_t b = k2;
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    std::uint64_t x, y;
    std::memcpy(&x, p + i, 8);
    std::memcpy(&y, p + i + 8, 8);
    a = Rotl(a ^ x, 29) * k1;
    b = Rotl(b ^ y, 31) * k2;
  }
  // Fewer than 16 bytes are left here: of 20 bytes, the loop takes 16 and the last 4 land in
  // tail[0], with tail[1] staying 0.
  if (i < n) {
    std::uint64_t tail[2] = {0, 0};
    std::memcpy(tail, p + i, n - i);
    a = Rotl(a ^ tail[0], 29) * k1;
    b = Rotl(b ^ tail[1], 31) * k2;
  }
  std::uint64_t h = a ^ Rotl(b, 17);
  h ^= h >> 32;
  h *= k2;
  h ^= h >> 29;
  return h;
}

}  // namespace

void Bookmarks::hashAdd(const Line& line) {
  added_.push_back(HashOf(line));
}

void Bookmarks::hashRemove(const Line& line) {
  removed_.push_back(HashOf(line));
}

void Bookmarks::hashSettle() const {
  if (added_.empty() && removed_.empty()) return;
  // A few changes (the window's one edit at a time) go in place; a batch
  // is merged in one pass.
  if (added_.size() + removed_.size() <= 16) {
    // Additions go first: a line appended and erased between two questions has its hash in both
    // queues, and the removal finds it only once it has been inserted.
    for (std::uint64_t h : added_)
      hashes_.insert(std::upper_bound(hashes_.begin(), hashes_.end(), h), h);
    for (std::uint64_t h : removed_) {
      const auto it = std::lower_bound(hashes_.begin(), hashes_.end(), h);
      // Takes out one copy only, so the remaining duplicates of a line still count.
      if (it != hashes_.end() && *it == h) hashes_.erase(it);
    }
    added_.clear();
    removed_.clear();
    return;
  }
  std::sort(added_.begin(), added_.end());
  std::sort(removed_.begin(), removed_.end());
  // A line removed may be one added since the last settle: both sides count.
  std::vector<std::uint64_t> all;
  all.reserve(hashes_.size() + added_.size());
  std::merge(hashes_.begin(), hashes_.end(), added_.begin(), added_.end(), std::back_inserter(all));
  std::vector<std::uint64_t> kept;
  kept.reserve(all.size());
  // Equal hashes are matched one for one: {5, 5, 9} without {5} leaves {5, 9}.
  std::set_difference(all.begin(), all.end(), removed_.begin(), removed_.end(),
                      std::back_inserter(kept));
  hashes_ = std::move(kept);
  added_.clear();
  removed_.clear();
}

// Counts the equal hashes: in {3, 7, 7} a line hashing to 3 is unique and one hashing to 7 is not.
// An i past the end throws from at().
bool Bookmarks::unique(std::size_t i) const {
  hashSettle();
  const auto range = std::equal_range(hashes_.begin(), hashes_.end(), HashOf(lines_->at(i)));
  return range.second - range.first == 1;
}

// Must be called before each in-place change. A count above 1 means a share() is still held; that
// reader keeps the old vector while this list goes on with the copy.
std::vector<Line>& Bookmarks::ownLines() {
  if (lines_.use_count() > 1) {
    auto own = std::make_shared<std::vector<Line>>();
    own->reserve(lines_->size() + RoomToGrow(lines_->size()));
    own->assign(lines_->begin(), lines_->end());
    lines_ = std::move(own);
  }
  return *lines_;
}

std::vector<std::uint64_t> Bookmarks::SortedHashes(const std::vector<Line>& lines) {
  // Each half hashed and sorted on a thread of its own, then merged.
  const std::size_t n = lines.size();
  std::vector<std::uint64_t> hashes;
  hashes.reserve(n + RoomToGrow(n));
  hashes.resize(n);
  // The two parts write separate ranges of hashes, so they need no lock.
  RunInTwoParts(WorthTwoThreads(n), [&](int p) {
    const auto from = PartStart(n, p), to = PartStart(n, p + 1);
    for (std::size_t i = from; i < to; ++i) hashes[i] = HashOf(lines[i]);
    std::sort(hashes.begin() + static_cast<std::ptrdiff_t>(from),
              hashes.begin() + static_cast<std::ptrdiff_t>(to));
  });
  std::inplace_merge(hashes.begin(), hashes.begin() + static_cast<std::ptrdiff_t>(PartStart(n, 1)),
                     hashes.end());
  return hashes;
}

void Bookmarks::assign(std::vector<Line> lines) {
  // Hashed in a statement of its own, because lines is moved from in the call below.
  std::vector<std::uint64_t> hashes = SortedHashes(lines);
  assign(std::move(lines), std::move(hashes));
}

void Bookmarks::assign(std::vector<Line> lines, std::vector<std::uint64_t> sortedHashes) {
  SearchIndex upper;
  upper.rebuild(lines);
  assign(std::move(lines), std::move(sortedHashes), std::move(upper));
}

void Bookmarks::assign(std::vector<Line> lines, std::vector<std::uint64_t> sortedHashes,
                       SearchIndex upper) {
  if (lines.capacity() < lines.size() + RoomToGrow(lines.size()))
    lines.reserve(lines.size() + RoomToGrow(lines.size()));
  lines_ = std::make_shared<std::vector<Line>>(std::move(lines));
  upper_ = std::move(upper);
  hashes_ = std::move(sortedHashes);
  added_.clear();
  removed_.clear();
  changed();
}

void Bookmarks::assign(Bookmarks&& built) {
  lines_ = std::exchange(built.lines_, std::make_shared<std::vector<Line>>());
  upper_ = std::move(built.upper_);
  // Only hashes_ is taken over, so changes still queued in built have to be folded in first.
  built.hashSettle();
  hashes_ = std::move(built.hashes_);
  added_.clear();
  removed_.clear();
  built.clear();
  changed();
}

void Bookmarks::set(std::size_t i, Line line) {
  std::vector<Line>& lines = ownLines();
  // Hashes the old line before it is overwritten; at() throws on a bad index before any hash is
  // queued.
  hashRemove(lines.at(i));
  hashAdd(line);
  lines[i] = std::move(line);
  upper_.set(i, lines[i]);
  changed();
}

void Bookmarks::append(Line line) {
  std::vector<Line>& lines = ownLines();
  hashAdd(line);
  lines.push_back(std::move(line));
  upper_.append(lines.back());
  changed();
}

// i may equal size(), which puts the line at the end.
void Bookmarks::insert(std::size_t i, Line line) {
  std::vector<Line>& lines = ownLines();
  hashAdd(line);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), std::move(line));
  upper_.insert(i, lines[i]);
  changed();
}

void Bookmarks::erase(std::size_t i) {
  std::vector<Line>& lines = ownLines();
  hashRemove(lines.at(i));
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  upper_.erase(i);
  changed();
}

// order must name each index exactly once, since a line moved out cannot be moved again. With
// lines A, B, C, order {2, 0, 1} gives C, A, B. The hashes stay valid, as the same lines remain.
void Bookmarks::reorderLines(const std::vector<std::uint32_t>& order, std::vector<Line> slots) {
  slots.resize(order.size());
  // Lines a reader shares are copied, never moved out from under it.
  if (lines_.use_count() > 1)
    for (std::size_t k = 0; k < order.size(); ++k) slots[k] = (*lines_)[order[k]];
  else
    for (std::size_t k = 0; k < order.size(); ++k) slots[k] = std::move((*lines_)[order[k]]);
  lines_ = std::make_shared<std::vector<Line>>(std::move(slots));
}

void Bookmarks::reorder(const std::vector<std::uint32_t>& order) {
  std::vector<Line> slots;
  slots.reserve(order.size() + RoomToGrow(order.size()));
  reorderLines(order, std::move(slots));
  upper_.reorder(order);
  changed();
}

void Bookmarks::reorder(const std::vector<std::uint32_t>& order, SearchIndex upper,
                        std::vector<Line> slots) {
  reorderLines(order, std::move(slots));
  upper_ = std::move(upper);
  changed();
}

// A line holding the longer needle also holds the shorter one: after "AB", "CABX" looks only
// through lastMatches_, while "A" searches everything. The matches are positions, so they are
// usable only until the next change, when lastNeedle_ is emptied.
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
