// What a window frame would do for a borderless window: dragging by the top
// bar, opening the program folder, the 100 ms check of the search underline
// and the window style, and the hot corner that brings the window back.
#pragma once

#include <cstdint>

#include "core/keys.h"

namespace zk {

struct App;

// Drag state of the top bar, and the hot corner's watch.
struct ChromeState {
  int Dragging = 0;
  int DragX = 0;
  int DragY = 0;
  std::int64_t HotSinceMs = -1;  // when the pointer came to rest in the hot area; -1: not there
  bool HotFired = false;         // brought back once per visit of the area
};

// The hot area: the middle fifth of the screen's width, within 2 pixels of
// the top edge; the pointer must rest there this long.
inline constexpr int kHotCornerEdgePx = 2;
inline constexpr int kHotCornerDwellMs = 300;
bool InHotCorner(int x, int y, int screenWidth);

void PanelTopMouseDown(App& app, MouseButton button, int x, int y);
void PanelTopMouseMove(App& app, int x, int y);
void PanelTopMouseUp(App& app);

void TimerResizeTimer(App& app);

}  // namespace zk
