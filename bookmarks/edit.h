// Every change to a bookmark: rewrite, add or remove one line, stamp it, and
// save it as that line edit (re-applied to a links.txt another program
// changed). A change that cannot be saved is undone in memory.
#pragma once

#include <string>

namespace zk {

struct App;

// The current local time as "yy.mm.dd hh:mm:ss".
std::string NowStamp(const App& app);

// Each returns false when nothing changed (refused, out of range, or the
// write already failed). The write itself may still be on its way: a later
// failure is reported then, and the change undone.
bool SetFavPath(App& app, int index, const std::string& path);
bool SetFavTag(App& app, int index, const std::string& tag);
bool SetFavCount(App& app, int index, const std::string& count);
bool CountVisit(App& app, int index);
bool AddFav(App& app, const std::string& path, const std::string& tag);
// Deletes the bookmark at SelIndex; "Error" in a message box with fewer than
// 5 bookmarks or a bad SelIndex. Hides the edit panel.
bool DeleteFav(App& app);

// Shows the edit panel on the selected bookmark, with the caret at the end of
// the field to edit: the path of a text note, the tag of anything else.
void OpenFavEditPanel(App& app);

}  // namespace zk
