#include "explorer/panel_windows.h"

#include "app/app.h"

namespace zk {

namespace {

// The last screen starts at least this many rows before the end.
constexpr int kLastScreenRows = 10;
// A selected row farther down than this share of the rows that fit scrolls
// the list.
constexpr double kKeepShare = 0.76;
// A row scrolled into view lands this many rows below the top.
constexpr int kRowsAbove = 8;

}  // namespace

ListWindow FileRows(int count, int topRow) {
  ListWindow w;
  w.count = count;
  w.top = topRow;
  w.lastScreenRows = kLastScreenRows;
  w.keepShare = kKeepShare;
  w.rowsAbove = kRowsAbove;
  return w;
}

ListWindow FileWindow(const App& app, int width, int height) {
  const auto& s = app.state;
  ListWindow w = FileRows(static_cast<int>(s.Explorer.FileList.size()), s.Explorer.topRow());
  w.rowHeight = s.Metrics.RowHeight;
  w.fit = s.Metrics.RowsFit;
  w.width = width;
  w.height = height;
  w.stripWidth = s.Metrics.ScrollW;
  return w;
}

ListWindow DirWindow(const App& app, int height) {
  const auto& s = app.state;
  ListWindow w;
  w.count = static_cast<int>(s.Explorer.Dirs.size());
  w.rowHeight = s.Metrics.DirRowHeight;
  // Every row that starts inside the panel is drawn, the last one cut.
  w.fit = w.rowHeight > 0 ? height / w.rowHeight : 0;
  w.height = height;
  return w;
}

}  // namespace zk
