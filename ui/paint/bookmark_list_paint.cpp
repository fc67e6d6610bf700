#include "ui/paint/bookmark_list_paint.h"

#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "bookmarks/bookmark_order.h"
#include "bookmarks/bookmark_window.h"
#include "bookmarks/fav_record.h"
#include "core/text.h"

namespace zk {

namespace {

// The column the list is ordered by stands out.
Color ColumnColor(const ProgramState& s, BookmarkColumn column) {
  return RowOf(s.List.order()).column == column ? s.Settings.ColorColumnSelected
                                                : s.Settings.ColorTextMain;
}

// U+200B..U+200F (zero widths, marks), U+202A..U+202E (embeddings and
// overrides), U+2066..U+2069 (isolates): three bytes each, E2 80 xx or E2 81 xx.
bool IsHiddenControl(unsigned char b1, unsigned char b2) {
  if (b1 == 0x80) return (b2 >= 0x8B && b2 <= 0x8F) || (b2 >= 0xAA && b2 <= 0xAE);
  if (b1 == 0x81) return b2 >= 0xA6 && b2 <= 0xA9;
  return false;
}

// A colour between the text's and the background's: the title beside an
// address is read second.
Color Dimmed(Color text, Color background) {
  const auto mix = [](int a, int b) { return (a * 3 + b * 2) / 5; };
  return MakeColor(mix(Red(text), Red(background)), mix(Green(text), Green(background)),
                   mix(Blue(text), Blue(background)));
}

// The most characters a cell from x to right can show: its width in
// pixels, since no character is narrower than a pixel.
int MostCharsBetween(int x, int right) {
  return std::max(0, right - x);
}

// Draws a cell of the right-hand columns at x so that it ends before right:
// a text too wide for its column (a narrow window, the bold selected row) is
// drawn in a smaller font, down to three fifths of the window font, centred
// on the row's text; what is still too wide then loses its last characters.
void FittedCell(Canvas& canvas, int x, int y, int right, std::string text, FontStyle font,
                Color color) {
  const int room = right - x;
  if (room <= 0) return;
  const int width = text.empty() ? 0 : canvas.textWidth(text, font);
  if (width <= room) {
    canvas.text(x, y, text, font, color);
    return;
  }
  const int height = canvas.textHeight(text, font);
  const int smallest = std::max(1, font.pixels * 3 / 5);
  font.pixels = std::max(smallest, font.pixels * room / width);
  while (font.pixels > smallest && canvas.textWidth(text, font) > room) --font.pixels;
  if (canvas.textWidth(text, font) > room) {
    // The most characters that fit, found by halving.
    std::size_t lo = 0, hi = CharCount(text);
    while (lo < hi) {
      const std::size_t mid = (lo + hi + 1) / 2;
      if (canvas.textWidth(std::string(CutChars(text, mid)), font) <= room)
        lo = mid;
      else
        hi = mid - 1;
    }
    text = std::string(CutChars(text, lo));
  }
  y += (height - canvas.textHeight(text, font)) / 2;
  canvas.text(x, y, text, font, color);
}

}  // namespace

std::string ShownCellText(std::string_view field, int maxChars) {
  const std::string_view cut = CutChars(field, static_cast<std::size_t>(std::max(0, maxChars)));
  std::string out;
  out.reserve(cut.size());
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const auto c = static_cast<unsigned char>(cut[i]);
    if (c < 0x20 || c == 0x7F) {
      // A line break would start a second line over the next row.
      char mark[12];
      std::snprintf(mark, sizeof mark, "<U+%04X>", static_cast<unsigned>(c));
      out += mark;
      continue;
    }
    if (c == 0xE2 && i + 2 < cut.size() &&
        IsHiddenControl(static_cast<unsigned char>(cut[i + 1]),
                        static_cast<unsigned char>(cut[i + 2]))) {
      const unsigned code = 0x2000u | ((static_cast<unsigned char>(cut[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(cut[i + 2]) & 0x3Fu);
      char mark[12];
      std::snprintf(mark, sizeof mark, "<U+%04X>", code);
      out += mark;
      i += 2;
      continue;
    }
    out += cut[i];
  }
  return out;
}

void BoxSearchPaint(App& app, Canvas& canvas) {
  auto& s = app.state;
  const auto& set = s.Settings;
  const auto& m = s.Metrics;
  const int W = canvas.width();
  const int H = canvas.height();
  canvas.fillRect(0, 0, W, H, set.ColorMain);
  const int n = static_cast<int>(s.List.size());
  if (s.Saves[DataFile::Links].loading) {
    // A big links.txt is still being read.
    canvas.text(m.XPath + 8, m.TextTop, "Loading", {set.FontName, m.FontPixels, false, false},
                ColumnColor(s, BookmarkColumn::Path));
    return;
  }
  if (n == 0) return;

  ListWindow rows = BookmarkWindow(app, W, H);
  rows.top = rows.clampedTop();
  s.List.setTop(rows.top);

  const bool anySelected =
      s.List.selected() >= 0 && static_cast<std::size_t>(s.List.selected()) < s.FavList.size();
  const Line* selectedLine =
      anySelected ? &s.FavList[static_cast<std::size_t>(s.List.selected())] : nullptr;
  FontStyle font{set.FontName, m.FontPixels, false, false};
  for (int i = rows.top; i < rows.top + rows.shownRows(); ++i) {
    const Line& line = s.List.rows()[static_cast<std::size_t>(i)];
    const FavFieldViews f = FavFields(line.view());
    const int top = rows.yOf(i);
    const int y = top + m.TextTop;
    const int yb = top + rows.rowHeight;
    const bool selected = selectedLine && line == *selectedLine;
    font.bold = selected;

    canvas.text(m.XNum, y, std::to_string(i + 1), font, set.ColorNumber);
    // Each text is cut to what its room can show before it is shaped: a
    // line of links.txt may be megabytes long.
    const std::string path = ShownCellText(f.path, MostCharsBetween(m.XPath + 8, m.XTag));
    canvas.text(m.XPath + 8, y, path, font, ColumnColor(s, BookmarkColumn::Path));
    // The title, where there is one, after the address in a dimmer colour,
    // so that a search hit on a word of the title shows; cut at the tag
    // column like the address.
    if (set.ShowTitles) {
      if (const std::string_view title = TitleOf(line.view()); !title.empty()) {
        const int x = m.XPath + 8 + canvas.textWidth(path, font) + m.FontPixels;
        if (x < m.XTag - m.FontPixels) {
          FontStyle titleFont = font;
          titleFont.bold = false;
          canvas.text(x, y, ShownCellText(title, MostCharsBetween(x, m.XTag)), titleFont,
                      Dimmed(set.ColorTextMain, set.ColorMain));
        }
      }
    }
    // Cuts a long path at the tag column and clears the rest of the row.
    canvas.fillRect(m.XTag, top, W, yb, set.ColorMain);
    canvas.text(m.XTag + 8, y, ShownCellText(f.tag, MostCharsBetween(m.XTag + 8, W)), font,
                ColumnColor(s, BookmarkColumn::Tag));
    // The count and the two dates each end a gap before the next column.
    const int gap = std::max(2, m.Gap);
    FittedCell(canvas, m.XCount, y, m.XDateA - gap,
               ShownCellText(f.count, MostCharsBetween(m.XCount, W)), font,
               ColumnColor(s, BookmarkColumn::Count));
    FittedCell(canvas, m.XDateA, y, m.XDateM - gap,
               ShownCellText(f.datea, MostCharsBetween(m.XDateA, W)), font,
               ColumnColor(s, BookmarkColumn::DateAdded));
    FittedCell(canvas, m.XDateM, y, rows.stripX() - gap,
               ShownCellText(f.datem, MostCharsBetween(m.XDateM, W)), font,
               ColumnColor(s, BookmarkColumn::DateModified));

    const int ly = yb - set.LineHeight;
    if (set.ColorLineRow != set.ColorMain)
      canvas.line(0, ly, rows.stripX(), ly, set.ColorLineRow, 1);
    if (selected) canvas.line(0, ly, rows.stripX(), ly, set.ColorLine, 1);
  }

  canvas.line(rows.stripX(), 0, rows.stripX(), H, set.ColorLine, 1);
  const int p = rows.thumbY();
  canvas.fillRect(rows.stripX() + 1, p, W, p + set.LineHeight + 1, set.ColorLine);
}

}  // namespace zk
