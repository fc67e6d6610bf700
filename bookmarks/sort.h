// The five orders of FavList and the refresh that follows every change.
#pragma once

#include <cstddef>

#include "app/line.h"

namespace zk {

struct App;

// Sorts FavList by SortKey, searches again, reselects and marks the active
// column button.
void RefreshFavs(App& app);

// Puts a new bookmark's line into FavList and answers its index. The line
// has the newest stamps and no visits, so when FavList is in the order of
// SortKey (as the last refresh left it) the line goes straight to its place
// and the refresh that follows need not sort again; otherwise it is
// appended and the refresh sorts. SelIndex keeps pointing at its line.
std::size_t PlaceNewFav(App& app, Line line);
// Takes the line placed at index out again (its save failed).
void UnplaceNewFav(App& app, std::size_t index);

}  // namespace zk
