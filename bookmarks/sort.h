// The five orders of FavList and the refresh that follows every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/line.h"

namespace zk {

struct App;

// Sorts FavList by SortKey, searches again, reselects and marks the active
// column button.
void RefreshFavs(App& app);

// The order the refresh sorts by for key: key itself when it names one,
// else newest first by date added.
std::string UsedOrder(const std::string& key);

// The order of lines by key, as the refresh sorts them; the date orders
// break their ties with numbers drawn from a generator seeded with seed.
// Nothing for an unknown key. Touches no program state, so it may run off the
// user-interface thread.
std::optional<std::vector<std::uint32_t>> OrderOfLines(const std::vector<Line>& lines,
                                                       const std::string& key, std::uint32_t seed);
// FavList, just filled, is in the order of key: the next refresh need not
// sort it.
void NoteFavsInOrder(App& app, const std::string& key);

// Puts a new bookmark's line into FavList and answers its index. The line
// has the newest stamps and no visits, so when FavList is in the order of
// SortKey (as the last refresh left it) the line goes straight to its place
// and the refresh that follows need not sort again; otherwise it is
// appended and the refresh sorts. SelIndex keeps pointing at its line.
std::size_t PlaceNewFav(App& app, Line line);
// Puts line in the place of the line at index (an edit). When FavList is in
// the order of SortKey the line moves to where that order puts it, so the
// refresh after the save need not sort a long list again. SelIndex follows
// the line when it pointed at it. Answers where the line is now.
std::size_t SetFavInOrder(App& app, std::size_t index, Line line);
// Takes the line at index out; a list in order stays in order.
void EraseFavInOrder(App& app, std::size_t index);

}  // namespace zk
