// Drawing a painted button. The paint reads the button, the settings and
// whether the pointer is over it, and never changes state: what the hint
// panel should do is handed back for the shell to carry out.
#pragma once

#include <string>

#include "app/buttons.h"
#include "settings/settings_file.h"
#include "ui/paint/canvas.h"

namespace zk {

enum class HintChange {
  Keep,  // a bar button leaves the hint panel as it is
  Show,
  Hide,
};

struct HintAction {
  HintChange change = HintChange::Keep;
  std::string caption;  // with Show: two spaces and the button's HintText

  bool operator==(const HintAction&) const = default;
};

// Paints the button over the whole canvas: a bar in ColorLine, or the centred
// text in fontColor with a frame shaped by ButtonShape, coloured for hover,
// selection and plain status fields. The background is left to the panel.
HintAction PaintButton(const MyButton& button, const SettingsRecord& settings,
                       const FontStyle& font, Color fontColor, bool hovered, Canvas& canvas);

// The frame every panel outline and button shares: ButtonShape 0 square,
// 1 rounded, anything else none; pen width LineHeight.
void PaintShapeFrame(const SettingsRecord& settings, Color color, Canvas& canvas);

}  // namespace zk
