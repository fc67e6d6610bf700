// The search line: what the user types filters the bookmarks, and a text
// ending in "-f" (file search), "-d" (jump to a remembered folder) or "-q"
// (quit) runs that command instead.
#pragma once

#include <string>

#include "core/keys.h"

namespace zk {

struct App;

void RunSearchLine(App& app, const std::string& text);

// A key released in the search line searches when the text is not the one
// searched last. Only a typed character runs the text's command; Backspace,
// Delete, cut and paste filter by the whole text.
void MemoSearchKeyUp(App& app, const KeyPress& k);

// A mouse button released in the search line (after a middle-click paste)
// filters by a changed text, never running its command.
void MemoSearchMouseUp(App& app);

}  // namespace zk
