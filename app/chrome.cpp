/*
 * Moves the window along with a drag of its top bar and runs the periodic checks. ChromeState
 * carries a drag from press to release, and the hot corner's waiting time from one timer call to
 * the next.
 */
#include "app/chrome.h"

#include "app/app.h"

namespace zk {

bool InHotCorner(int x, int y, int screenWidth) {
  // At a width of 1920 a fifth is 384, so x from 768 to 1151 counts.
  const int fifth = screenWidth / 5;
  return y >= 0 && y < kHotCornerEdgePx && x >= 2 * fifth && x < screenWidth - 2 * fifth;
}

void PanelTopMouseDown(App& app, MouseButton button, int x, int y) {
  auto& c = app.state.Chrome;
  if (button == MouseButton::Right) {
    app.desktop.openPath(app.state.ProgramFolder);
    return;
  }
  c.Dragging = 1;
  c.DragX = x;
  c.DragY = y;
}

void PanelTopMouseMove(App& app, int x, int y) {
  const auto& c = app.state.Chrome;
  if (c.Dragging != 1) return;
  Rect r = app.screen.windowBounds();
  // Pressed at 10 and now at 14, a left edge of 100 becomes 104.
  r.left = x - c.DragX + r.left;
  r.top = y - c.DragY + r.top;
  app.screen.setWindowBounds(r);
}

void PanelTopMouseUp(App& app) {
  app.state.Chrome.Dragging = 0;
}

namespace {

void WatchHotCorner(App& app) {
  auto& c = app.state.Chrome;
  int x = 0, y = 0, width = 0;
  app.screen.screenPointer(x, y, width);
  if (!InHotCorner(x, y, width)) {
    c.HotSinceMs = -1;
    c.HotFired = false;
    return;
  }
  const std::int64_t now = app.clock.monotonicMs();
  if (c.HotSinceMs < 0) c.HotSinceMs = now;
  if (!c.HotFired && now - c.HotSinceMs >= kHotCornerDwellMs) {
    // Stays set until the pointer leaves the area, so a longer rest does not call present again.
    c.HotFired = true;
    app.screen.present();
  }
}

}  // namespace

void TimerResizeTimer(App& app) {
  try {
    auto& sc = app.screen;
    const bool focused = sc.hasFocus(Component::MemoSearch);
    if (focused != sc.buttonVisible(Btn::btnLineSearch))
      sc.setButtonVisible(Btn::btnLineSearch, focused);
    sc.clearStayOnTop();
    if (app.state.Settings.HotCorner == 1) WatchHotCorner(app);
  } catch (...) {
    // A failed check is tried again 100 ms later.
  }
}

}  // namespace zk
