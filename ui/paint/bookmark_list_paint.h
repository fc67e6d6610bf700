// The bookmark list (BoxSearch): ViewList as six columns, the selected
// bookmark bold and underlined, row lines and the scroll mark at the right.
#pragma once

#include <string>
#include <string_view>

#include "ui/paint/canvas.h"

namespace zk {

struct App;

// Paints the rows on show. Only the visible rows are read, so the cost does
// not grow with the number of bookmarks. The one change it makes to the
// state: ListTop is brought into range and stored.
void BoxSearchPaint(App& app, Canvas& canvas);

// A field as a cell of the list shows it: cut to at most maxChars characters
// (no character is narrower than a pixel, so a cell maxChars pixels wide
// loses nothing visible), and every bidirectional or invisible control
// character written as a visible mark "<U+202E>", so that a link cannot look
// like it ends in ".jpg" when it does not. The other control characters (a
// line feed, a tab) get the same kind of mark ("<U+000A>"), so a text is
// always one line. The stored text is not changed. The file list shows file
// names through it too.
std::string ShownCellText(std::string_view field, int maxChars);

}  // namespace zk
