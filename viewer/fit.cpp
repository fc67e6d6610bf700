/*
 * Works out where a picture lies in the viewer and turns clicks and wheel turns into actions,
 * keeping no state.
 */
#include "viewer/fit.h"

#include <cstdint>

namespace zk {

Rect FitImage(int w, int h, int boxWidth, int boxHeight) {
  if (w <= 0 || h <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  // 64-bit products: a 60000-pixel side times a tall box overflows 32 bits.
  const std::int64_t fw = std::int64_t{w} * boxHeight / h;
  const std::int64_t fh = std::int64_t{boxWidth} * h / w;
  int dw = boxWidth;
  int dh = boxHeight;
  // If boxWidth < fw, fh is below boxHeight; otherwise fw is at most boxWidth, so either cast fits
  // an int.
  if (boxWidth < fw)
    dh = static_cast<int>(fh);
  else
    dw = static_cast<int>(fw);
  if (dw < 1) dw = 1;
  if (dh < 1) dh = 1;
  return {(boxWidth - dw) / 2, (boxHeight - dh) / 2, dw, dh};
}

bool InCloseCorner(int x, int y, int width) {
  return x > width - kCloseCornerPx && y < kCloseCornerPx;
}

ViewerAction ViewerClickAction(int button, int x, int y, int width) {
  // Buttons 2 and 3 are settled before the position counts, so a right click in the closing corner
  // still gives Random.
  if (button == 2) return ViewerAction::Close;
  if (button == 3) return ViewerAction::Random;
  if (InCloseCorner(x, y, width)) return ViewerAction::Close;
  return x < width / 2 ? ViewerAction::Previous : ViewerAction::Next;
}

ViewerAction ViewerWheelAction(int delta) {
  if (delta > 0) return ViewerAction::Previous;
  if (delta < 0) return ViewerAction::Next;
  return ViewerAction::None;
}

}  // namespace zk
