// What the bookmark list shows of FavList: the lines the search matched,
// where each sits in FavList, the selection, the first row drawn and the
// order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/line.h"

namespace zk {

struct BookmarkView {
  // The lines the current search matches: handles to the texts of FavList (an
  // edit puts a new line into FavList only).
  std::vector<Line> ViewList;
  // Where each line of ViewList sits in FavList, as the search found it;
  // good while FavList is at version ViewPosVersion (the selection step
  // checks, and scans when it is not).
  std::vector<std::uint32_t> ViewPos;
  std::uint64_t ViewPosVersion = ~std::uint64_t{0};
  // The text the last search was run with: a key in the search line that
  // leaves its text as this searches nothing again.
  std::string SearchedText;
  // The order FavList is known to be in while it is at version
  // FavOrderVersion, so that a capture can put its line in place and the
  // refresh need not sort again. FavPlacedVersion: the version at which a
  // capture put its line in place, which the refresh after it takes as
  // sorted.
  std::string FavOrder;
  std::uint64_t FavOrderVersion = ~std::uint64_t{0};
  std::uint64_t FavPlacedVersion = ~std::uint64_t{0};
  // SelIndex indexes FavList, ListTop ViewList.
  int SelIndex = 0;
  int ListTop = 0;
  std::string SortKey;
};

}  // namespace zk
