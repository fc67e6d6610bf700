// What the search looks into, so that a key press never upper-cases a line.
// Bookmarks (bookmarks/bookmarks.h) owns it and tells it of every change.
//
// Most lines are read in place: the lines of a file as read lie one after
// another in one block, and while they are plain ASCII a search folds their
// letters as it goes, one pass over the block, without a copy of the text.
// Only the other lines (those with other bytes, whose capitals a table cannot
// give, and lines made one at a time: captures, edits) are kept as an
// upper-cased copy, one line after another, each followed by "\n".
// Upper-casing may change a line's length (ɐ, two bytes, becomes Ɐ, three), so
// a hit is mapped to its line by the line starts, never by a byte offset into
// FavList.
//
// A search reads the bytes of the lines it was told of, and of whatever lies
// between lines of one block; the block stays while any of its lines is in
// the list, and a block none of whose lines is left is never read again.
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

// A needle as a pass over the lines looks for it (bookmarks/search_index.cpp).
struct SearchPattern;

class SearchIndex {
 public:
  void rebuild(const std::vector<Line>& lines);
  // The index of lines in another order: its line k is lines[order[k]]. Only
  // reads lines, so a sort may make it on another thread.
  void rebuild(const std::vector<Line>& lines, const std::vector<std::uint32_t>& order);
  void set(std::size_t i, std::string_view line);
  void append(std::string_view line);
  void insert(std::size_t i, std::string_view line);
  void erase(std::size_t i);
  // After a sort: the line now at position k is the one that was at order[k].
  void reorder(const std::vector<std::uint32_t>& order);

  std::size_t size() const { return where_.size(); }
  // Line i upper-cased.
  std::string upper(std::size_t i) const;
  // The positions, ascending, of the lines that contain needle (upper-cased
  // by the caller, not empty).
  std::vector<std::uint32_t> find(std::string_view needle) const;
  // The same among candidates (ascending positions): the lines found by a
  // needle that this needle contains, so that no other line can hold it.
  std::vector<std::uint32_t> findAmong(std::string_view needle,
                                       const std::vector<std::uint32_t>& candidates) const;

 private:
  // Lines read in place, of one block, in the order of their bytes: the
  // entries [first, first + count) of the arrays below.
  struct Block {
    const char* base;  // the first line's bytes
    std::uint32_t first, count;
    std::uint32_t live;  // entries still in the list; none: never read again
  };
  static constexpr std::uint32_t kGone = 0xFFFFFFFF;
  // where_ holds this bit for a copied line, with its place among the copies.
  static constexpr std::uint32_t kCopied = 0x80000000;

  // Made from n lines in the order of their bytes within each block: line j
  // is lineAt(j), at the list position positionAt(j); lineOf(k) is the line
  // at list position k.
  template <typename LineAt, typename PositionAt, typename LineOf>
  void build(std::size_t n, LineAt lineAt, PositionAt positionAt, LineOf lineOf);
  // The same for lines in any order: sorted by where their bytes are first.
  void rebuildByPlace(const std::vector<Line>& lines, const std::vector<std::uint32_t>& order);
  void clear();
  std::uint32_t addCopy(std::string_view line, std::uint32_t position);
  // The block of an entry of the arrays below.
  std::size_t blockOf(std::uint32_t entry) const;
  // The line at position i leaves the list (its entry stays, as gone).
  void drop(std::size_t i);
  // Positions from `from` on move by delta (a line put in or taken out).
  void shiftPositions(std::uint32_t from, int delta);
  void compactCopies();
  // Whether line i holds the needle: exact for a copy, folded (null: it
  // cannot be there) for a line read in place.
  bool contains(std::size_t i, const SearchPattern& exact, const SearchPattern* folded) const;
  void findInBlocks(std::string_view needle, int part, std::vector<std::uint32_t>& hits) const;
  void findInCopies(std::string_view needle, int part, std::vector<std::uint32_t>& hits) const;

  // Where the line at each list position is: an entry of the arrays below,
  // or kCopied and its place among the copies.
  std::vector<std::uint32_t> where_;

  std::vector<Block> blocks_;
  std::vector<std::uint32_t> starts_;  // from its block's base
  std::vector<std::uint32_t> sizes_;
  std::vector<std::uint32_t> positions_;  // in the list, or kGone

  std::string copies_;
  std::vector<std::uint64_t> copyStarts_{0};  // one more than the copies
  std::vector<std::uint32_t> copyPositions_;  // in the list, or kGone
  std::size_t goneCopyBytes_ = 0;
};

}  // namespace zk
