// The settings panel: the lines of settings.txt in a read-only text box, and
// a click on a line that offers the editor fitting its key. Every confirmed
// change is saved at once and the whole window takes it on.
#pragma once

#include <string>
#include <vector>

namespace zk {

struct App;

// Hides the file explorer and shows the panel with the current settings lines.
void ShowSettingsPanel(App& app);

// Release of any mouse button over MemoSettings: edits the line holding the
// caret by its key (colour, font, toggle, line height, window size, text).
void MemoSettingsMouseUp(App& app);

// Sets key=value in the lines: the first line with that key (ignoring letter
// case) is replaced, spelled as given; without one the line is appended.
void SetSettingsKey(std::vector<std::string>& lines, const std::string& key,
                    const std::string& value);

}  // namespace zk
