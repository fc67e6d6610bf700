// The search line: filters the bookmarks and runs the "-f", "-d", "-q"
// suffix commands.
#pragma once

#include <string>

#include "app/keys.h"

namespace zk {

struct App;

// Runs a search with text; rebuilds ViewList and the summary on btnSearchClose.
void SearchFavs(App& app, const std::string& text);

void MemoSearchKeyUp(App& app, const KeyPress& k);

}  // namespace zk
