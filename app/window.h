// The window's layers: the Escape chain that closes the uppermost one, which
// reaches every feature's layer (the window's size is app/window_size.h).
#pragma once

namespace zk {

struct App;

// Puts the file explorer away; a listing or file search still on its way is
// dropped, so that it does not bring the explorer back.
void HideExplorer(App& app);

// Hides the uppermost open layer (the Escape chain); with none open, searches
// with the empty text. A digest or folder deletion under way is stopped
// first.
void CloseTopLayer(App& app);

}  // namespace zk
