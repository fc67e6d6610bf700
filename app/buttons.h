// The painted buttons: what each one says and how it is drawn, as plain data.
// The shell draws them (ui/paint/button_paint.h) and hands every press to the
// button dispatcher.
#pragma once

#include <array>
#include <string>

#include "core/components.h"

namespace zk {

struct App;

struct MyButton {
  Btn id = Btn::btnShowDirs;
  Component parent = Component::PanelTop;
  std::string ButtonText;
  int IsLine = 0;      // > 0: a solid bar in ColorLine, no text
  int IsPlain = 0;     // > 0: frame in the panel colour (a status field)
  int IsSelected = 0;  // > 0: idle frame in ColorSelected (the active order)
  std::string HintText;
};

using ButtonSet = std::array<MyButton, kButtonCount>;

// Creates the 33 buttons in their order, with texts from app.state.Lang.
void CreateButtons(App& app);

// Sets a button's text and asks for its repaint.
void SetButtonCaption(App& app, Btn b, const std::string& text);

inline constexpr const char* kProductName = "Zelkova 2024.05";

}  // namespace zk
