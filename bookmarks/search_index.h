// The upper-cased copy of the bookmark lines that the search looks into, so
// that a key press never upper-cases a line. It holds one upper-cased line per
// bookmark line, in list order; Bookmarks (bookmarks/bookmarks.h) owns it and
// tells it of every change.
//
// The lines sit in one buffer, each followed by "\n", so that a search is one
// pass over contiguous memory; some room is kept before the first line, so
// that a line put in near the front moves only the lines before it. Upper-casing may change a
// line's length (ß becomes SS), so a hit is mapped to its line by the line starts, never by a byte
// offset into FavList.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/line.h"

namespace zk {

// Room kept free at the end of the list's arrays when they are made whole (a
// load, a reload, a sort), so that the next captures do not move a million
// handles to a bigger block, and fault its pages in, on the window's thread.
// Room not used costs address space only.
constexpr std::size_t RoomToGrow(std::size_t n) {
  return n / 64 + 16;
}

// The upper-cased form the search compares: plain ASCII folded by table, any
// line with other bytes through UpperCase (core/text.h), so the result is byte
// for byte that of UpperCase.
std::string UpperLine(std::string_view line);

class SearchIndex {
 public:
  void rebuild(const std::vector<Line>& lines);
  // The copy of lines in another order: its line k is lines[order[k]]. Only
  // reads lines, so a sort may make it on another thread.
  void rebuild(const std::vector<Line>& lines, const std::vector<std::uint32_t>& order);
  void set(std::size_t i, std::string_view line);
  void append(std::string_view line);
  void insert(std::size_t i, std::string_view line);
  void erase(std::size_t i);
  // After a sort: the line now at position k is the one that was at order[k].
  void reorder(const std::vector<std::uint32_t>& order);

  std::size_t size() const { return starts_.size() - 1; }
  std::string_view upper(std::size_t i) const {
    return std::string_view(blob_).substr(starts_[i], starts_[i + 1] - starts_[i] - 1);
  }
  // The positions, ascending, of the lines that contain needle (upper-cased
  // by the caller, not empty).
  std::vector<std::uint32_t> find(std::string_view needle) const;
  // The same among candidates (ascending positions): the lines found by a
  // needle that this needle contains, so that no other line can hold it.
  std::vector<std::uint32_t> findAmong(std::string_view needle,
                                       const std::vector<std::uint32_t>& candidates) const;

 private:
  template <typename LineAt>
  void rebuildFrom(std::size_t n, LineAt lineAt);
  void shiftFrom(std::size_t i, std::int64_t delta);
  void shiftRange(std::size_t from, std::size_t to, std::int64_t delta);
  // Makes the room before the first line at least need bytes.
  void growFrontRoom(std::size_t need);

  // The lines from starts_[0] on; the bytes before are room for lines put in
  // near the front.
  std::string blob_;
  std::vector<std::uint64_t> starts_{0};  // size() + 1 entries; the last is blob_.size()
};

}  // namespace zk
