#include "app/window_size.h"

#include "app/app.h"
#include "app/layout.h"

namespace zk {

float ConfiguredWindowFraction(const App& app) {
  return static_cast<float>(app.state.Settings.WindowSize / 100.0);
}

void ApplyWindowSize(App& app, float f) {
  const Rect wa = app.screen.workArea();
  const int w = Rnd(f * static_cast<float>(wa.width));
  const int h = Rnd(f * static_cast<float>(wa.height));
  // Centred in the work area itself: a desktop panel at the top or left
  // would otherwise cover the top bar of a full-size window.
  app.screen.setWindowBounds({wa.left + (wa.width - w) / 2, wa.top + (wa.height - h) / 2, w, h});
  app.screen.clearStayOnTop();
  // A window the desktop holds at a size of its own (tiled, maximised) keeps
  // that size, and the layout follows it.
  const Rect given = app.screen.windowBounds();
  LayOutWindow(app, given.width > 0 ? given.width : w, given.height > 0 ? given.height : h);
}

void LayOutWindow(App& app, int w, int h) {
  const std::string family = app.state.Settings.FontName;
  app.state.Metrics = ComputeLayout(w, h, app.state.Settings, [&](int px, const std::string& text) {
    return app.screen.textHeight(family, px, text);
  });
  app.screen.applyLayout(app.state.Metrics);
  app.screen.repaint(Component::BoxSearch);
  if (app.screen.visible(Component::PanelFiles)) app.screen.repaint(Component::PaintBox1);
}

}  // namespace zk
