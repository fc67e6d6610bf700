// The two small shared pieces of user interface: the non-blocking message
// popup and the modal number prompt.
#pragma once

#include <string>

namespace zk {

struct App;

// Shows text in the message popup (over its sibling panels); a second message
// replaces the first. The popup stays until btnMessage or Escape closes it.
void ShowPopupMessage(App& app, const std::string& text);

// Asks for a whole number: the answer clamped to the maximum, then to the
// minimum; no number or Cancel gives the default. Returns it as decimal text.
// The prompt shows no words; purpose ("Visit count") is what a screen reader
// says it asks for.
std::string NumberPrompt(App& app, int defaultValue, int minimum, int maximum,
                         const std::string& purpose = "");

}  // namespace zk
