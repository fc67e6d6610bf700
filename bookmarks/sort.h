// The five orders of FavList and the refresh that follows every change.
#pragma once

namespace zk {

struct App;

// Sorts FavList by SortKey, searches again, reselects and marks the active
// column button.
void RefreshFavs(App& app);

}  // namespace zk
