// The button dispatcher: every press on a painted button, and every key that
// stands for one, lands here.
#pragma once

#include <span>

#include "core/components.h"

namespace zk {

struct App;

struct ButtonRow {
  Btn button;
  void (*run)(App&);
};

// The rows in the order they are tested: the window, bookmark, about and
// popup buttons, then the file explorer's. Lines and labels have no row.
std::span<const ButtonRow> ButtonRows();

// Runs the first row for the button. A failure ends the command and reaches
// the caller; the window guards its entry points.
void ButtonClick(App& app, Btn b);

// btnResize and F11: the configured window size, or the whole work area when
// the window is not already taller than 95 % of it.
void ToggleWindowSize(App& app);

}  // namespace zk
