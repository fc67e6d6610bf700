/*
 * Paints the file list row by row, overpainting instead of clipping: a piece of text is drawn
 * first, then a background fill from the next column's edge wipes whatever ran over. The order of
 * calls within a row therefore matters, and the scroll band comes after the last row because the
 * row fills reach the right edge. FileWindow decides which rows are on show and where they lie,
 * while NameColumnX gives the left edge of the names.
 */
#include "ui/paint/file_list_paint.h"

#include <algorithm>
#include <string>

#include "app/app.h"
#include "core/local_time.h"
#include "explorer/file_types.h"
#include "explorer/listing.h"
#include "explorer/panel_windows.h"
#include "ui/paint/bookmark_list_paint.h"

namespace zk {

namespace {

constexpr const char* kFieldGap = "    /    ";

Color TypeColor(const SettingsRecord& set, std::string_view extension) {
  // The lists are tried in order, so an extension found in two of them takes the colour of the
  // first.
  if (TextInList(extension, AudioExtensions)) return set.ColorAudio;
  if (TextInList(extension, ImageExtensions)) return set.ColorImage;
  if (TextInList(extension, VideoExtensions)) return set.ColorVideo;
  if (TextInList(extension, DocumentExtensions)) return set.ColorDocument;
  if (TextInList(extension, ArchiveExtensions)) return set.ColorArchive;
  if (TextInList(extension, PackageExtensions)) return set.ColorBright;
  return set.ColorTextMain;
}

}  // namespace

int NameColumnX(const App& app) {
  const auto& m = app.state.Metrics;
  // The length of the whole list decides, not the numbers on show, so the column stays put while
  // scrolling: 999 entries give 2.7, 1000 give 3.7.
  return m.XNum + ScaleW(m, app.state.Explorer.FileList.size() > 999 ? 3.7 : 2.7);
}

void PaintBox1Paint(const App& app, const LocalTime& now, Canvas& canvas) {
  const auto& s = app.state;
  const auto& set = s.Settings;
  const auto& m = s.Metrics;
  const int W = canvas.width();
  const int H = canvas.height();
  const int nameX = NameColumnX(app);
  canvas.fillRect(0, 0, W, H, set.ColorMain);
  const int n = static_cast<int>(s.Explorer.FileList.size());
  // An empty list leaves only the background, without band line or mark.
  if (n == 0) return;

  const ListWindow rows = FileWindow(app, W, H);
  const int bandX = rows.stripX();

  FontStyle font{set.FontName, m.FontPixels, false, false};
  for (int i = rows.top; i < rows.top + rows.shownRows(); ++i) {
    const FileEntry& e = s.Explorer.FileList[static_cast<std::size_t>(i)];
    const int top = rows.yOf(i);
    const int bottom = top + rows.rowHeight;
    const int y = top + m.TextTop;
    const bool selected = e.path() == s.Explorer.selectedPath();
    font.bold = selected;

    canvas.text(m.XNum, y, std::to_string(i + 1), font, set.ColorNumber);
    // Cuts a long number at the name column.
    canvas.fillRect(nameX, top, W, bottom, set.ColorMain);
    // A name holding a line break or an override is drawn on its one row.
    std::string row = ShownCellText(e.name(), std::max(0, bandX - nameX));
    row += kFieldGap;
    Color color = set.ColorFolder;
    if (!e.isFolder()) {
      row += FormatSizeShort(e.size());
      row += kFieldGap;
      color = TypeColor(set, Extension(e.name()));
    }
    row += std::to_string(WholeDaysBetween(now, e.time()));
    row += " days";
    canvas.text(nameX, y, row, font, color);
    // Cuts a long name at the scroll band.
    canvas.fillRect(bandX, top, W, bottom, set.ColorMain);

    const int ly = bottom - 1;
    if (set.ColorLineRow != set.ColorMain) canvas.line(0, ly, bandX, ly, set.ColorLineRow, 1);
    // Shares its y with the row line, so it has to come second to cover it.
    if (selected) canvas.line(0, ly, bandX, ly, set.ColorLine, 1);
  }

  canvas.line(bandX, 0, bandX, H, set.ColorLine, 1);
  const int mark = rows.thumbY();
  canvas.fillRect(bandX + 1, mark, W, mark + set.LineHeight + 1, set.ColorLine);
}

}  // namespace zk
