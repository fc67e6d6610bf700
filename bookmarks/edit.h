// Every change to a bookmark: rewrite, add or remove one line, stamp it, save
// the whole list. A change that cannot be saved is undone in memory.
#pragma once

#include <string>

namespace zk {

struct App;

// The current local time as "yy.mm.dd hh:mm:ss".
std::string NowStamp(const App& app);

// Each returns false when nothing changed (refused, out of range, or the
// file could not be written).
bool SetFavPath(App& app, int index, const std::string& path);
bool SetFavTag(App& app, int index, const std::string& tag);
bool SetFavCount(App& app, int index, const std::string& count);
bool CountVisit(App& app, int index);
bool AddFav(App& app, const std::string& path, const std::string& tag);
// Deletes the bookmark at SelIndex; "Error" in a message box with fewer than
// 5 bookmarks or a bad SelIndex. Hides the edit panel.
bool DeleteFav(App& app);

}  // namespace zk
