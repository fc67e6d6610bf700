#include "ui/paint/dir_list_paint.h"

#include <algorithm>
#include <string>

#include "app/app.h"
#include "core/paths.h"
#include "core/text.h"
#include "explorer/panel_windows.h"

namespace zk {

namespace {

constexpr const char* kEmptyHint = "PRESS Alt+D";

// The last part of a folder path; a two-character entry (such as "C:" or
// "/a") and the root show whole.
std::string Label(const std::string& folder) {
  if (folder.size() == 2) return folder;
  const std::string_view label = NamePart(folder);
  return label.empty() ? folder : std::string(label);
}

// One step of indentation per folder level below the first.
int Depth(const std::string& folder) {
  std::string_view f(folder);
  if (!f.empty() && f.back() == '/') f.remove_suffix(1);
  return std::max(0, static_cast<int>(std::count(f.begin(), f.end(), '/')) - 1);
}

}  // namespace

void PaintBoxDirsPaint(App& app, Canvas& canvas) {
  const auto& s = app.state;
  const auto& set = s.Settings;
  const auto& m = s.Metrics;
  const int W = canvas.width();
  const int H = canvas.height();
  canvas.fillRect(0, 0, W, H, set.ColorMain);
  const FontStyle font{set.FontName, m.FontPixels, false, false};
  if (s.Explorer.Dirs.empty()) {
    canvas.text(20, 100, kEmptyHint, font, set.ColorBright);
    canvas.text(20, 200, kEmptyHint, font, set.ColorBright);
    return;
  }
  const ListWindow rows = DirWindow(app, H);
  if (rows.rowHeight <= 0) return;

  // Every row starts a small gap inside the panel, so the top level (and
  // the root's "/", whose ink reaches its left side) never touches the edge.
  const int margin = std::max(2, m.Gap);
  const std::string shownUpper = UpperCase(s.Explorer.ShownFolder);
  for (int i = rows.top; i < rows.top + rows.shownRows(); ++i) {
    const std::string& e = s.Explorer.Dirs[static_cast<std::size_t>(i)];
    const int top = rows.yOf(i);
    const int bottom = top + rows.rowHeight - 1;
    const int depth = Depth(e);
    const int indent = margin + ScaleW(m, 2) * depth;
    // The shown folder and every listed folder above it are bright.
    const bool onPath = shownUpper.find(UpperCase(e)) != std::string::npos;
    canvas.text(indent, top, Label(e), font, onPath ? set.ColorBright : set.ColorFolder);
    // The level line left of a row below the top level.
    if (depth > 0) canvas.line(indent - 4, top, indent - 4, bottom, set.ColorNumber, 1);
    if (e == s.Explorer.ShownFolder) canvas.line(0, bottom, W, bottom, set.ColorLine, 1);
  }
}

}  // namespace zk
