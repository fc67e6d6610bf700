/*
 * Turns mouse input over the list into scrolling, selecting, opening or editing. Rows and strip
 * positions come from BookmarkWindow, while the scroll position and selection live in
 * app.state.List. A press selects its row first, and the later steps work from that selection.
 */
#include "bookmarks/list_mouse.h"

#include "app/app.h"
#include "bookmarks/bookmark_window.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"
#include "core/text.h"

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
  ListWindow rows = BookmarkWindow(app, width, height);
  if (rows.inStrip(x)) {
    // Where stripPick gives no position, the press goes on to be treated as one on a row.
    if (const auto top = rows.stripPick(y)) {
      s.List.ListTop = *top;
      app.screen.repaint(Component::BoxSearch);
      return;
    }
  }
  // The rows on screen start where the last paint put them.
  rows.top = rows.clampedTop();
  const auto v = rows.rowAt(y);
  if (!v) return;
  // Must come before the switch, whose middle button opens whatever SelIndex names.
  SelectFav(app, *v);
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
  app.state.List.ListTop = BookmarkWindow(app).topAfterWheel(delta);
  auto& sc = app.screen;
  sc.repaint(Component::BoxSearch);
  for (Component c : {Component::PanelInfo, Component::PanelMessage})
    if (sc.visible(c)) sc.setVisible(c, false);
}

void MemoHoverEnter(App& app, Component box) {
  auto& sc = app.screen;
  // A box that already has the focus is left alone, so the pointer coming back does not move the
  // caret.
  if (!sc.visible(box) || sc.hasFocus(box)) return;
  FocusWithCaretAtEnd(app, box);
}

}  // namespace zk
