// Every bookmark line, in list order, together with the index the search
// looks into (bookmarks/search_index.h). The two always hold the same lines in
// the same order:
// the operations below are the only way to change either, so no caller can
// change one and forget the other.
//
// The type also remembers the last search, so that a text that only grew
// since then looks only among the lines that matched it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bookmarks/search_index.h"
#include "core/line.h"

namespace zk {

class Bookmarks {
 public:
  using const_iterator = std::vector<Line>::const_iterator;

  std::size_t size() const { return lines_->size(); }
  bool empty() const { return lines_->empty(); }
  const Line& operator[](std::size_t i) const { return (*lines_)[i]; }
  const Line& at(std::size_t i) const { return lines_->at(i); }
  const Line& front() const { return lines_->front(); }
  const Line& back() const { return lines_->back(); }
  const_iterator begin() const { return lines_->begin(); }
  const_iterator end() const { return lines_->end(); }
  const std::vector<Line>& lines() const { return *lines_; }
  // The lines as they are now, for a reader on another thread (the writer
  // saving them) without a copy of a million handles: the next change made
  // here copies the lines first, so the shared ones never change. The share
  // is dropped on this thread, like every handle of these lines.
  std::shared_ptr<const std::vector<Line>> share() const { return lines_; }
  // Line i upper-cased as the search compares it.
  std::string upper(std::size_t i) const { return upper_.upper(i); }

  // Replaces every line (a load).
  void assign(std::vector<Line> lines);
  // The same with the lines' hashes made already by SortedHashes of these
  // lines in any order (a load off the user-interface thread hashes the
  // lines as read, where their bytes lie one after another).
  void assign(std::vector<Line> lines, std::vector<std::uint64_t> sortedHashes);
  // The same with the search index made elsewhere: SearchIndex::rebuild of
  // these lines in this order.
  void assign(std::vector<Line> lines, std::vector<std::uint64_t> sortedHashes, SearchIndex upper);
  // The hashes of lines, sorted, as a list of them keeps them.
  static std::vector<std::uint64_t> SortedHashes(const std::vector<Line>& lines);
  // Takes over the lines of a list built elsewhere (a load off the
  // user-interface thread), with its search index.
  void assign(Bookmarks&& built);
  void clear() { assign(std::vector<Line>{}); }
  void set(std::size_t i, Line line);
  void append(Line line);
  void insert(std::size_t i, Line line);
  void erase(std::size_t i);
  // After a sort: the line now at position k is the one that was at order[k].
  void reorder(const std::vector<std::uint32_t>& order);
  // The same with the search index made elsewhere (a sort off this thread):
  // upper is SearchIndex::rebuild of these lines with the same order, and
  // slots empty lines made there too, room for order.size() or more, which
  // the lines move into (so that its pages are not first touched here).
  void reorder(const std::vector<std::uint32_t>& order, SearchIndex upper, std::vector<Line> slots);

  // The positions, ascending, of the lines whose upper-cased form contains
  // needle (upper-cased by the caller, not empty).
  std::vector<std::uint32_t> find(std::string needle) const;

  // The same without touching what the last search remembers: a look-up
  // that is no search of the user's.
  std::vector<std::uint32_t> linesHolding(const std::string& needle) const {
    return upper_.find(needle);
  }

  // Goes up with every change, a sort included: what was worked out for one
  // version (a search's positions, a known order) holds while it stays.
  std::uint64_t version() const { return version_; }
  // Whether no other line equals line i. Decided from the hashes of the
  // lines, so two different lines with the same hash answer false, which
  // only costs the caller a scan.
  bool unique(std::size_t i) const;

  friend bool operator==(const Bookmarks& a, const Bookmarks& b) { return *a.lines_ == *b.lines_; }
  friend bool operator==(const Bookmarks& a, const std::vector<Line>& b) { return *a.lines_ == b; }

 private:
  void changed() {
    lastNeedle_.clear();
    ++version_;
  }
  void hashAdd(const Line& line);
  void hashRemove(const Line& line);

  // The lines, to be changed only through ownLines().
  std::shared_ptr<std::vector<Line>> lines_ = std::make_shared<std::vector<Line>>();
  // The lines to change: a copy of their own first while a reader shares
  // them.
  std::vector<Line>& ownLines();
  // The lines put in order into slots (handles moved, or copied while
  // shared).
  void reorderLines(const std::vector<std::uint32_t>& order, std::vector<Line> slots);
  SearchIndex upper_;
  // Puts the hashes added and removed since the last question into hashes_:
  // one sort and one pass for any number of changes, so that appending a
  // million lines costs no more than loading them.
  void hashSettle() const;

  // The hash of every line, sorted: a duplicate shows as two equal hashes.
  // Changes wait in added_ and removed_ until unique() asks.
  mutable std::vector<std::uint64_t> hashes_;
  mutable std::vector<std::uint64_t> added_;
  mutable std::vector<std::uint64_t> removed_;
  std::uint64_t version_ = 0;
  // The last search, for narrowing: a needle that contains it can only be in
  // these lines. Any change to the lines forgets it.
  mutable std::string lastNeedle_;
  mutable std::vector<std::uint32_t> lastMatches_;
};

}  // namespace zk
