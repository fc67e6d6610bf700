// The search line: what the user types filters the bookmarks, and a text
// ending in "-f" (file search), "-d" (jump to a remembered folder) or "-q"
// (quit) runs that command instead.
#pragma once

#include <string>

#include "app/keys.h"

namespace zk {

struct App;

void RunSearchLine(App& app, const std::string& text);

// Every key released in the search line that can change its text searches.
void MemoSearchKeyUp(App& app, const KeyPress& k);

}  // namespace zk
