// A window onto a list of rows of one height: which rows are on show, which
// row lies under a point, where a row is drawn, how the first row shown moves
// (clamping, keeping a row in view, the wheel) and the scroll strip at the
// right edge. The bookmark list, the file panel and the folder panel each
// build one from their numbers and their own rules; a list's painter and its
// mouse handler read the same window, so a press lands on the row drawn there.
//
// Worked example: 100 rows, top 90, rows 30 pixels high, fit 12, a window
// 600 pixels high with a 20-pixel strip in 1000. The rows 90..99 are drawn
// (10 rows: the list ends before fit + 1 = 13), row 92 from y = 60; y = 65 is
// row 92; the thumb starts at 600 * 90 / 100 = 540; x = 981 is in the strip,
// and a press there at y = 300 asks for top row Rnd((300 * 100 - 1) / 600) = 50.
#pragma once

#include <optional>

namespace zk {

struct ListWindow {
  // Rows a notch of the wheel scrolls by.
  static constexpr int kWheelRows = 4;

  // The list and where it is scrolled to. top may lie outside the list until
  // someone clamps it.
  int count = 0;
  int top = 0;
  // Pixels per row, and how many rows fit below the first one: a painter
  // draws at most fit + 1 rows, the last one possibly cut.
  int rowHeight = 0;
  int fit = 0;
  // The window's size and the width of its scroll strip (0: none).
  int width = 0;
  int height = 0;
  int stripWidth = 0;

  // The list's own rules. The last screen starts at least lastScreenRows
  // before the end. A row is in view while it lies from top to
  // top + Rnd(fit * keepShare); a row scrolled into view lands rowsAbove rows
  // below the top.
  int lastScreenRows = 0;
  double keepShare = 0;
  int rowsAbove = 0;

  // How many rows are drawn from top: fit + 1 (at least one), fewer where the
  // list ends; none for a top outside the list.
  int shownRows() const;
  // Where row's band starts, from the top of the window.
  int yOf(int row) const { return (row - top) * rowHeight; }
  // The row under y, or none: above the first row, past the last row of the
  // list, or when rows have no height. A row of the list below the rows
  // drawn still counts.
  std::optional<int> rowAt(int y) const;

  // top brought into range: at most lastScreenRows before the end, never
  // above the first row.
  int clampedTop() const;
  // The top that shows row: top itself while row is in view, else
  // row - rowsAbove (not clamped).
  int topShowing(int row) const;
  // top after one notch of the wheel: delta > 0 scrolls towards the first
  // row, delta < 0 away from it, 0 not at all (not clamped).
  int topAfterWheel(int delta) const;
  // index wrapped at both ends of a list of count > 0 rows: past the last row
  // is the first, before the first the last.
  int wrap(int index) const;

  // The left edge of the scroll strip; x is in the strip right of it.
  int stripX() const { return width - stripWidth; }
  bool inStrip(int x) const { return stripWidth > 0 && height > 0 && x > stripX(); }
  // The top row a press at y in the strip asks for: as far down the list as
  // y is down the strip. None near the strip's bottom end, where the pick
  // would show only the last row; that press falls through to the row under
  // the pointer.
  std::optional<int> stripPick(int y) const;
  // Where the strip's thumb starts: as far down the strip as top is down the
  // list.
  int thumbY() const;
};

}  // namespace zk
