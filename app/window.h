// The window as a whole: its size, and the Escape chain that closes the
// uppermost layer.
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

// Puts the file explorer away; a listing or file search still on its way is
// dropped, so that it does not bring the explorer back.
void HideExplorer(App& app);

// Hides the uppermost open layer (the Escape chain); with none open, searches
// with the empty text. A digest or folder deletion under way is stopped
// first.
void CloseTopLayer(App& app);

}  // namespace zk
