// The refresh that follows every change of FavList, and the changes that
// keep FavList in its order so that the refresh need not sort it again.
// What each order compares is bookmarks/bookmark_order.h.
#pragma once

#include <cstddef>

#include "bookmarks/bookmark_order.h"
#include "core/line.h"

namespace zk {

struct App;

// Sorts FavList by the view's order, searches again, reselects and marks the
// active column button.
void RefreshFavs(App& app);
// Picks order for the list and refreshes it. A list of kSortAsideFrom lines
// or more is sorted on the worker: the window shows the old order until the
// new one is made, and a change made meanwhile has the sort made again.
void SortFavsBy(App& app, BookmarkOrder order);
inline constexpr std::size_t kSortAsideFrom = 20000;

// Puts a new bookmark's line into FavList and answers its index. The line
// has the newest stamps and no visits, so when FavList is in the view's
// order (as the last refresh left it) the line goes straight to its place
// and the refresh that follows need not sort again; otherwise it is
// appended and the refresh sorts. The selection keeps pointing at its line.
std::size_t PlaceNewFav(App& app, Line line);
// Puts line in the place of the line at index (an edit). When FavList is in
// the view's order the line moves to where that order puts it, so the
// refresh after the save need not sort a long list again. The selection
// follows the line when it pointed at it. Answers where the line is now.
std::size_t SetFavInOrder(App& app, std::size_t index, Line line);
// Takes the line at index out; a list in order stays in order.
void EraseFavInOrder(App& app, std::size_t index);

}  // namespace zk
