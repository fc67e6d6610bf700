#include "ui/paint/bookmark_list_paint.h"

#include <cstdint>

#include "app/app.h"
#include "bookmarks/fav_record.h"

namespace zk {

namespace {

Color ColumnColor(const ProgramState& s, const char* key) {
  return s.SortKey == key ? s.Settings.ColorColumnSelected : s.Settings.ColorTextMain;
}

}  // namespace

void BoxSearchPaint(App& app, Canvas& canvas) {
  auto& s = app.state;
  const auto& set = s.Settings;
  const auto& m = s.Metrics;
  const int W = canvas.width();
  const int H = canvas.height();
  canvas.fillRect(0, 0, W, H, set.ColorMain);
  const int n = static_cast<int>(s.ViewList.size());
  if (n == 0) return;

  // The last screen starts at least 10 rows before the end.
  if (s.ListTop > n - 10) s.ListTop = n - 10;
  if (s.ListTop < 0) s.ListTop = 0;
  int more = m.RowsFit;
  if (s.ListTop + more > n - 1) more = n - 1 - s.ListTop;
  if (more < 0) more = 0;

  const bool anySelected =
      s.SelIndex >= 0 && static_cast<std::size_t>(s.SelIndex) < s.FavList.size();
  const Line* selectedLine =
      anySelected ? &s.FavList[static_cast<std::size_t>(s.SelIndex)] : nullptr;
  FontStyle font{set.FontName, m.FontPixels, false, false};
  for (int r = 0; r <= more; ++r) {
    const int i = s.ListTop + r;
    const Line& line = s.ViewList[static_cast<std::size_t>(i)];
    const FavRecord f = ParseFav(line);
    const int top = r * m.RowHeight;
    const int y = top + m.TextTop;
    const int yb = (r + 1) * m.RowHeight;
    const bool selected = selectedLine && line == *selectedLine;
    font.bold = selected;

    canvas.text(m.XNum, y, std::to_string(i + 1), font, set.ColorNumber);
    canvas.text(m.XPath + 8, y, f.path, font, ColumnColor(s, "path"));
    // Cuts a long path at the tag column and clears the rest of the row.
    canvas.fillRect(m.XTag, top, W, yb, set.ColorMain);
    canvas.text(m.XTag + 8, y, f.tag, font, ColumnColor(s, "tag"));
    canvas.text(m.XCount, y, f.count, font, ColumnColor(s, "count"));
    canvas.text(m.XDateA, y, f.datea, font, ColumnColor(s, "datea"));
    canvas.text(m.XDateM, y, f.datem, font, ColumnColor(s, "datem"));

    const int ly = yb - set.LineHeight;
    if (set.ColorLineRow != set.ColorMain)
      canvas.line(0, ly, W - m.ScrollW, ly, set.ColorLineRow, 1);
    if (selected) canvas.line(0, ly, W - m.ScrollW, ly, set.ColorLine, 1);
  }

  canvas.line(W - m.ScrollW, 0, W - m.ScrollW, H, set.ColorLine, 1);
  const int p = static_cast<int>(static_cast<std::int64_t>(H) * s.ListTop / n);
  canvas.fillRect(W - m.ScrollW + 1, p, W, p + set.LineHeight + 1, set.ColorLine);
}

}  // namespace zk
