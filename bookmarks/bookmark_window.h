// The bookmark list as a window onto ViewList, with the list's own rules:
// the last screen keeps 10 rows, and a selected row more than three quarters
// of the rows that fit below the top is scrolled to be the ninth.
#pragma once

#include "core/list_window.h"

namespace zk {

struct App;

// The window from ListTop as stored (not clamped), for a list width by
// height pixels; the sizes may stay 0 where only rows matter.
ListWindow BookmarkWindow(const App& app, int width = 0, int height = 0);

}  // namespace zk
