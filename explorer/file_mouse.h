// The mouse over the explorer's two lists: the file panel (PaintBox1) and the
// folder panel (PaintBoxDirs). Plain logic: the shell hands in the button,
// the position relative to the list and the list's size.
#pragma once

#include "core/keys.h"

namespace zk {

struct App;

// Selects the row under (x, y); the right button then opens the details, the
// middle one views an image or opens any other entry. A press in the scroll
// band at the right edge scrolls instead; a press below the last row lists
// the shown folder again.
void PaintBox1MouseDown(App& app, MouseButton button, int x, int y, int width, int height);
// Enters the selected folder, or opens the selected file with its default
// application (the first press already selected it).
void PaintBox1DblClick(App& app);
// Scrolls by 4 rows (delta > 0 towards the top) and closes the panels over
// the list.
void PaintBox1MouseWheel(App& app, int delta);

// The left button lists the folder of the row under y, keeping the selected
// entry selected; any other button removes the row from the folder list
// (dirs.txt follows at the next listing).
void PaintBoxDirsMouseDown(App& app, MouseButton button, int y);
// Opens the shown folder with the desktop's file manager.
void PaintBoxDirsDblClick(App& app);

}  // namespace zk
