/*
 * Shows the message popup and asks the user for a number kept within limits.
 */
#include "app/popup.h"

#include "app/app.h"
#include "core/text.h"

namespace zk {

void ShowPopupMessage(App& app, const std::string& text) {
  app.screen.setVisible(Component::PanelPopup, true);
  app.screen.bringToFront(Component::PanelPopup);
  SetButtonCaption(app, Btn::btnMessage, text);
}

std::string NumberPrompt(App& app, int defaultValue, int minimum, int maximum) {
  const auto answer = app.dialogs.inputText("", "", std::to_string(defaultValue));
  // A cancelled dialog gives back the default as it is, not held to the limits.
  if (!answer) return std::to_string(defaultValue);
  int v = ToInt32(*answer, defaultValue);
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  return std::to_string(v);
}

}  // namespace zk
