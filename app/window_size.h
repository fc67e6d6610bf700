// The window's size: the configured share of the work area, and the layout
// that follows whatever size the window gets.
#pragma once

namespace zk {

struct App;

// Sizes the window to the fraction f of the first monitor's work area, centres
// it, and lays everything out again.
void ApplyWindowSize(App& app, float f);
// Lays everything out for a window of w x h pixels, whatever size was asked
// for: a tiling desktop may give the window another one.
void LayOutWindow(App& app, int w, int h);
// The configured size: window-size per cent, in single precision.
float ConfiguredWindowFraction(const App& app);

}  // namespace zk
