// Painting of the window's paint areas and painted buttons from the state.
#pragma once

#include "app/app.h"
#include "ui/paint/canvas.h"

namespace zk {

// The window font: family from the settings, pixel height from the layout.
FontStyle WindowFont(const App& app);
void PaintView(App& app, Component c, Canvas& canvas);
// Paints a button and then shows or hides the hint panel as the paint says.
void PaintButtonView(App& app, Btn b, Canvas& canvas, bool hovered);

}  // namespace zk
