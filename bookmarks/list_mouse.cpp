#include "bookmarks/list_mouse.h"

#include "app/app.h"
#include "app/text.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"

namespace zk {

namespace {

void FocusWithCaretAtEnd(App& app, Component box) {
  auto& sc = app.screen;
  if (!sc.hasFocus(box)) sc.setFocus(box);
  if (!sc.text(box).empty()) sc.setCaretToEnd(box);
}

}  // namespace

void BoxSearchMouseDown(App& app, MouseButton button, int x, int y, int width, int height) {
  auto& s = app.state;
  const int n = static_cast<int>(s.List.ViewList.size());
  if (x > width - s.Metrics.ScrollW && height > 0) {
    const int p = Rnd((static_cast<double>(y) * n - 1) / height);
    if (p < n - 1) {
      s.List.ListTop = p;
      app.screen.repaint(Component::BoxSearch);
      return;
    }
  }
  if (s.Metrics.RowHeight <= 0) return;
  const int v = static_cast<int>(static_cast<double>(y) / s.Metrics.RowHeight) + s.List.ListTop;
  if (v >= n) return;
  SelectFav(app, v);
  switch (button) {
    case MouseButton::Middle:
      OpenPath(app, GetFav(app, s.List.SelIndex).path);
      break;
    case MouseButton::Right:
      OpenFavEditPanel(app);
      break;
    default:
      break;
  }
}

void BoxSearchDblClick(App& app) {
  OpenPath(app, GetFav(app, app.state.List.SelIndex).path);
}

void BoxSearchMouseWheel(App& app, int delta) {
  if (delta > 0) app.state.List.ListTop -= 4;
  if (delta < 0) app.state.List.ListTop += 4;
  auto& sc = app.screen;
  sc.repaint(Component::BoxSearch);
  for (Component c : {Component::PanelInfo, Component::PanelMessage})
    if (sc.visible(c)) sc.setVisible(c, false);
}

void MemoHoverEnter(App& app, Component box) {
  auto& sc = app.screen;
  if (!sc.visible(box) || sc.hasFocus(box)) return;
  FocusWithCaretAtEnd(app, box);
}

}  // namespace zk
