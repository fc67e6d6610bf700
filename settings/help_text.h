// The about panel's help text: the automatic behaviour and every key of the
// program. The text is fixed; it does not come from language.txt.
#pragma once

#include <string>
#include <vector>

namespace zk {

struct App;

// The 56 lines of the help text, in order.
const std::vector<std::string>& HelpLines();

// Toggles the about panel; each showing rebuilds the text and starts at its
// first line.
void ShowAbout(App& app);

}  // namespace zk
