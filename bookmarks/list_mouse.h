// The mouse over the bookmark list and the text boxes that take the focus
// when the pointer enters them. Plain logic: the shell hands in the button,
// the position relative to the list and the list's size.
#pragma once

#include "core/components.h"
#include "core/keys.h"

namespace zk {

struct App;

// Selects the row under (x, y) and opens (middle) or edits (right) it; a
// press in the scroll strip at the right edge scrolls instead.
void BoxSearchMouseDown(App& app, MouseButton button, int x, int y, int width, int height);
// Opens the selected bookmark (the first press already selected it).
void BoxSearchDblClick(App& app);
// Scrolls by 4 rows: delta > 0 towards the top.
void BoxSearchMouseWheel(App& app, int delta);

// MemoSearch and MemoTag take the focus when the pointer enters them, with
// the caret after their text.
void MemoHoverEnter(App& app, Component box);

}  // namespace zk
