// Where the window's events and paints meet the core: each function hands a
// plain value to the core handler or paints a component from the state.
#pragma once

#include "app/app.h"
#include "app/keys.h"
#include "ui/paint/canvas.h"

namespace zk {

void KeyDown(App& app, const KeyPress& k);
void PressButton(App& app, Btn b);
void ClipboardTick(App& app);
void HoverEnter(App& app, Component c);
void ListPress(App& app, MouseButton b, int x, int y, int width, int height, bool doubleClick);
void ListWheel(App& app, int delta);
void PopularClick(App& app);
void SettingsClick(App& app);

// The window font (family and pixel height from the layout).
FontStyle WindowFont(const App& app);
void PaintView(App& app, Component c, Canvas& canvas);
void PaintButtonView(App& app, Btn b, Canvas& canvas, bool hovered);

}  // namespace zk
