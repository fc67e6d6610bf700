// Painting of the window's paint areas and painted buttons from the state.
#pragma once

#include <optional>

#include "app/app.h"
#include "ui/paint/button_paint.h"
#include "ui/paint/canvas.h"

namespace zk {

// The window font: family from the settings, pixel height from the layout.
FontStyle WindowFont(const App& app);
void PaintView(App& app, Component c, Canvas& canvas);

// The hint panel follows the button under the pointer. Buttons repaint in any
// order, so a button being left (painted idle) hides the hint only while the
// hint is its own: moving from F6 onto F5 keeps F5's hint whichever of the
// two repaints last.
class HintFollower {
 public:
  void apply(Screen& screen, Btn b, const HintAction& action);

 private:
  std::optional<Btn> owner_;
};

// Paints a button, then shows or hides the hint panel as the paint says.
void PaintButtonView(App& app, Btn b, Canvas& canvas, bool hovered, HintFollower& hint);

}  // namespace zk
