/*
 * Turns presses, double clicks and wheel turns over the two lists into scrolling, selecting,
 * listing and opening. A ListWindow first maps the position to a row, and the handlers then act
 * through the explorer state, which they share with the painter. The double click handlers take no
 * position and rely on the selection or shown folder already set.
 */
#include "explorer/file_mouse.h"

#include <string>

#include "app/app.h"
#include "bookmarks/open.h"
#include "explorer/dir_list.h"
#include "explorer/entry_details.h"
#include "explorer/file_types.h"
#include "explorer/listing.h"
#include "explorer/panel_windows.h"
#include "explorer/view_image.h"

namespace zk {

namespace {

using C = Component;

}  // namespace

void PaintBox1MouseDown(App& app, MouseButton button, int x, int y, int width, int height) {
  auto& s = app.state;
  ListWindow rows = FileWindow(app, width, height);
  if (rows.inStrip(x)) {
    // A press in the strip that picks no row goes on as a press on the list.
    if (const auto top = rows.stripPick(y)) {
      s.Explorer.scrollTo(*top);
      app.screen.repaint(C::PaintBox1);
      return;
    }
  }
  // Without a row height no position maps to a row, and the press must not pass for one below the
  // last row, which would list the folder again.
  if (rows.rowHeight <= 0) return;
  const auto i = rows.rowAt(y);
  if (!i) {
    ListFolder(app, s.Explorer.ShownFolder, "");
    return;
  }
  SelectEntry(app, *i);
  // Read only after SelectEntry, so that the buttons act on the row just pressed.
  const std::string path = s.Explorer.selectedPath();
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
  // A copy, since ListFolder changes the selection this path comes from.
  const std::string path = app.state.Explorer.selectedPath();
  const std::int64_t kind = EntrySize(path);
  if (kind == -1)
    ListFolder(app, path, "");
  else if (kind >= 0)
    app.desktop.openPath(path);
}

void PaintBox1MouseWheel(App& app, int delta) {
  app.state.Explorer.scrollTo(FileWindow(app).topAfterWheel(delta));
  auto& sc = app.screen;
  sc.repaint(C::PaintBox1);
  for (C c : {C::PanelInfo, C::PanelMessage, C::PanelFilesBottom})
    if (sc.visible(c)) sc.setVisible(c, false);
}

void PaintBoxDirsMouseDown(App& app, MouseButton button, int y) {
  auto& s = app.state;
  const auto at = DirWindow(app).rowAt(y);
  // Unlike in the file panel, a press below the last row does nothing.
  if (!at) return;
  const auto row = static_cast<std::size_t>(*at);
  if (button == MouseButton::Left) {
    // Copies: listing changes both the folder list and the selection.
    const std::string folder = s.Explorer.Dirs[row];
    const std::string select = s.Explorer.selectedPath();
    ListFolder(app, folder, select);
    return;
  }
  s.Explorer.Dirs.removeAt(row);
  app.screen.repaint(C::PaintBoxDirs);
}

void PaintBoxDirsDblClick(App& app) {
  // The folder may have gone since it was listed; then nothing is opened.
  if (EntrySize(app.state.Explorer.ShownFolder) == -1)
    app.desktop.openPath(app.state.Explorer.ShownFolder);
}

}  // namespace zk
