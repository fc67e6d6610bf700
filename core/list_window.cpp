/*
 * Turns scroll positions, pointer positions and row numbers into one another by plain arithmetic
 * on the window's fields, changing none of them; a new top is returned for the caller to store.
 */
#include "core/list_window.h"

#include <algorithm>
#include <cstdint>

#include "core/geometry.h"

namespace zk {

int ListWindow::shownRows() const {
  if (top < 0 || top >= count) return 0;
  return 1 + std::clamp(fit, 0, count - 1 - top);
}

std::optional<int> ListWindow::rowAt(int y) const {
  // Division rounds towards 0, so without this test a y just above the window would hit the top
  // row.
  if (rowHeight <= 0 || y < 0) return std::nullopt;
  const int row = top + y / rowHeight;
  if (row < 0 || row >= count) return std::nullopt;
  return row;
}

int ListWindow::clampedTop() const {
  // The outer max wins when the list is shorter than lastScreenRows.
  return std::max(0, std::min(top, count - lastScreenRows));
}

int ListWindow::topShowing(int row) const {
  const int margin = Rnd(fit * keepShare);
  return row > top + margin || row < top ? row - rowsAbove : top;
}

int ListWindow::topAfterWheel(int delta) const {
  if (delta > 0) return top - kWheelRows;
  if (delta < 0) return top + kWheelRows;
  return top;
}

int ListWindow::wrap(int index) const {
  if (index > count - 1) return 0;
  if (index < 0) return count - 1;
  return index;
}

std::optional<int> ListWindow::stripPick(int y) const {
  if (height <= 0) return std::nullopt;
  const int pick = Rnd((static_cast<double>(y) * count - 1) / height);
  if (pick < count - 1) return pick;
  return std::nullopt;
}

int ListWindow::thumbY() const {
  if (count <= 0) return 0;
  // Widened before multiplying, since height * top could overflow an int.
  return static_cast<int>(static_cast<std::int64_t>(height) * top / count);
}

}  // namespace zk
