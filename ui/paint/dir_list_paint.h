// The folder panel (PaintBoxDirs): the folder list as an indented tree of
// labels, bright for the shown folder and every listed folder above it, with
// a hint when the list is empty.
#pragma once

#include "ui/paint/canvas.h"

namespace zk {

struct App;

// Paints the rows that fit; changes nothing.
void PaintBoxDirsPaint(App& app, Canvas& canvas);

}  // namespace zk
