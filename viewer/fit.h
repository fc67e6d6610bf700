// Where a picture goes in the viewer, and what a mouse button or the wheel
// means there. Pure arithmetic on whole numbers, so the same rule serves the
// decoder (how many pixels to decode), the paint and the tests.
#pragma once

#include "core/geometry.h"

namespace zk {

// Fits a w x h picture into a boxWidth x boxHeight box keeping its
// proportions, and centres it. The divisions are whole-number divisions:
// fw = w * boxHeight / h and fh = boxWidth * h / w; when the box is narrower
// than fw the picture is boxWidth x fh, else fw x boxHeight. So a smaller
// picture is enlarged until it touches two edges, and 100 x 50 in 800 x 600
// lands at (0, 100) as 800 x 400.
// A very thin picture whose other side would round to 0 keeps 1 pixel of it.
// An empty picture or box gives an empty rectangle at (0, 0).
Rect FitImage(int w, int h, int boxWidth, int boxHeight);

// The top-right corner of the viewer that closes it, 60 x 60 pixels: x beyond
// width - 60 (not at it) and y above 60.
inline constexpr int kCloseCornerPx = 60;
bool InCloseCorner(int x, int y, int width);

enum class ViewerAction { None, Close, Previous, Next, Random };

// A mouse button pressed at (x, y) in a viewer of the given width. Buttons
// are numbered as the desktop numbers them: 1 left, 2 middle, 3 right; any
// other button acts as the left one.
ViewerAction ViewerClickAction(int button, int x, int y, int width);
// The wheel: a positive delta (turned away from the user) goes back.
ViewerAction ViewerWheelAction(int delta);

}  // namespace zk
