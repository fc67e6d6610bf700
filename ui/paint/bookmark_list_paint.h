// The bookmark list (BoxSearch): ViewList as six columns, the selected
// bookmark bold and underlined, row lines and the scroll mark at the right.
#pragma once

#include "ui/paint/canvas.h"

namespace zk {

struct App;

// Paints the rows on show. Only the visible rows are read, so the cost does
// not grow with the number of bookmarks. The one change it makes to the
// state: ListTop is brought into range and stored.
void BoxSearchPaint(App& app, Canvas& canvas);

}  // namespace zk
