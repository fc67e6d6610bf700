#include "bookmarks/bookmark_window.h"

#include "app/app.h"

namespace zk {

namespace {

// The last screen starts at least this many rows before the end.
constexpr int kLastScreenRows = 10;
// A selected row farther down than this share of the rows that fit scrolls
// the list.
constexpr double kKeepShare = 0.75;
// A row scrolled into view lands this many rows below the top.
constexpr int kRowsAbove = 8;

}  // namespace

ListWindow BookmarkWindow(const App& app, int width, int height) {
  const auto& s = app.state;
  ListWindow w;
  w.count = static_cast<int>(s.List.size());
  w.top = s.List.top();
  w.rowHeight = s.Metrics.RowHeight;
  w.fit = s.Metrics.RowsFit;
  w.width = width;
  w.height = height;
  w.stripWidth = s.Metrics.ScrollW;
  w.lastScreenRows = kLastScreenRows;
  w.keepShare = kKeepShare;
  w.rowsAbove = kRowsAbove;
  return w;
}

}  // namespace zk
