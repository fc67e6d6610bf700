#include "explorer/file_mouse.h"

#include <string>

#include "app/app.h"
#include "bookmarks/open.h"
#include "explorer/dir_list.h"
#include "explorer/entry_details.h"
#include "explorer/file_types.h"
#include "explorer/listing.h"
#include "explorer/view_image.h"

namespace zk {

namespace {

using C = Component;

// Entries scrolled by one notch of the wheel.
constexpr int kWheelRows = 4;

}  // namespace

void PaintBox1MouseDown(App& app, MouseButton button, int x, int y, int width, int height) {
  auto& s = app.state;
  const int n = static_cast<int>(s.Explorer.FileList.size());
  if (x > width - s.Metrics.ScrollW && height > 0) {
    const int p = Rnd((static_cast<double>(y) * n - 1) / height);
    if (p < n - 1) {
      s.Explorer.TopRow = p;
      app.screen.repaint(C::PaintBox1);
      return;
    }
  }
  if (s.Metrics.RowHeight <= 0) return;
  // The rows on screen start where the last paint put them.
  const int top = ClampTopRow(s.Explorer.TopRow, n);
  const int i = top + y / s.Metrics.RowHeight;
  if (i >= n || y < 0) {
    ListFolder(app, s.Explorer.ShownFolder, "");
    return;
  }
  SelectEntry(app, i);
  const std::string path = s.Explorer.SelectedPath;
  switch (button) {
    case MouseButton::Right:
      ShowEntryDetails(app);
      break;
    case MouseButton::Middle:
      if (IsImageFile(path))
        ViewImage(app, path);
      else
        OpenPath(app, path);
      break;
    default:
      break;
  }
}

void PaintBox1DblClick(App& app) {
  const std::string path = app.state.Explorer.SelectedPath;
  const std::int64_t kind = EntrySize(path);
  if (kind == -1)
    ListFolder(app, path, "");
  else if (kind >= 0)
    app.desktop.openPath(path);
}

void PaintBox1MouseWheel(App& app, int delta) {
  if (delta > 0) app.state.Explorer.TopRow -= kWheelRows;
  if (delta < 0) app.state.Explorer.TopRow += kWheelRows;
  auto& sc = app.screen;
  sc.repaint(C::PaintBox1);
  for (C c : {C::PanelInfo, C::PanelMessage, C::PanelFilesBottom})
    if (sc.visible(c)) sc.setVisible(c, false);
}

void PaintBoxDirsMouseDown(App& app, MouseButton button, int y) {
  auto& s = app.state;
  if (s.Metrics.DirRowHeight <= 0 || y < 0) return;
  const std::size_t row = static_cast<std::size_t>(y / s.Metrics.DirRowHeight);
  if (row >= s.Explorer.Dirs.size()) return;
  if (button == MouseButton::Left) {
    // Copies: listing changes both the folder list and the selection.
    const std::string folder = s.Explorer.Dirs[row];
    const std::string select = s.Explorer.SelectedPath;
    ListFolder(app, folder, select);
    return;
  }
  s.Explorer.Dirs.removeAt(row);
  app.screen.repaint(C::PaintBoxDirs);
}

void PaintBoxDirsDblClick(App& app) {
  if (EntrySize(app.state.Explorer.ShownFolder) == -1)
    app.desktop.openPath(app.state.Explorer.ShownFolder);
}

}  // namespace zk
