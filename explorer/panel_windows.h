// The explorer's two lists as windows: the file panel onto FileList and the
// folder panel onto the folder list, each with its own rules.
#pragma once

#include "core/list_window.h"

namespace zk {

struct App;

// The file panel's rules for count entries from topRow: the last screen
// keeps 10 rows, and a selected entry more than 76 in a hundred of the rows
// that fit below the top is scrolled to be the ninth. No sizes.
ListWindow FileRows(int count, int topRow);
// The file panel from TopRow as stored (not clamped), for a panel width by
// height pixels; the sizes may stay 0 where only rows matter.
ListWindow FileWindow(const App& app, int width = 0, int height = 0);
// The folder panel: never scrolled, as many rows as start inside height, no
// scroll strip.
ListWindow DirWindow(const App& app, int height = 0);

}  // namespace zk
