#include "ui/views.h"

#include "app/layout.h"
#include "bookmarks/fav_record.h"

namespace zk {

void KeyDown(App&, const KeyPress&) {}
void PressButton(App& app, Btn b) {
  if (b == Btn::btnClose) app.screen.close();
}
void ClipboardTick(App&) {}
void HoverEnter(App&, Component) {}
void ListPress(App&, MouseButton, int, int, int, int, bool) {}
void ListWheel(App&, int) {}
void PopularClick(App&) {}
void SettingsClick(App&) {}

FontStyle WindowFont(const App& app) {
  FontStyle f;
  f.family = app.state.Settings.FontName;
  f.pixels = app.state.Metrics.FontPixels > 0 ? app.state.Metrics.FontPixels : 12;
  return f;
}

void PaintView(App& app, Component c, Canvas& canvas) {
  const auto& s = app.state.Settings;
  canvas.fillRect(0, 0, canvas.width(), canvas.height(), s.ColorMain);
  if (c != Component::BoxSearch) return;
  const auto& m = app.state.Metrics;
  FontStyle f = WindowFont(app);
  for (int r = 0; r <= m.RowsFit && r < static_cast<int>(app.state.ViewList.size()); ++r) {
    FavRecord rec = GetViewFav(app, r);
    canvas.text(m.XPath + 8, r * m.RowHeight + m.TextTop, rec.path, f, s.ColorTextMain);
  }
}

void PaintButtonView(App& app, Btn b, Canvas& canvas, bool hovered) {
  const auto& s = app.state.Settings;
  const MyButton& btn = app.state.button(b);
  if (btn.IsLine > 0) {
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), s.ColorLine);
    return;
  }
  FontStyle f = WindowFont(app);
  const int tw = canvas.textWidth(btn.ButtonText, f);
  const int th = canvas.textHeight(btn.ButtonText, f);
  canvas.text(Rnd((canvas.width() - tw) * 0.5), Rnd((canvas.height() - th) * 0.5), btn.ButtonText, f,
              s.ColorTextTop);
  canvas.frame(1, 1, canvas.width(), canvas.height(), hovered ? s.ColorHover : s.ColorLine,
               s.LineHeight, 0);
}

}  // namespace zk
