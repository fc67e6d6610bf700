// Drawing the message popup (btnMessage): the message is broken into lines
// that fit the popup, so a long one (a path, a reason from the system) is
// read whole instead of being cut off at both sides.
#pragma once

#include <string>
#include <vector>

#include "ui/paint/button_paint.h"

namespace zk {

// Breaks text into lines no wider than width in font: at its own line
// breaks, then between words, and inside a word (after a "/" where one
// fits, else between characters) only when the word alone is too wide.
// Every line holds at least one character, so the result always ends.
std::vector<std::string> WrapText(const std::string& text, int width, const FontStyle& font,
                                  Canvas& canvas);

// Paints btnMessage as PaintButton paints a button, with its text wrapped
// and centred line by line inside a margin. Lines that do not fit the
// height end with "…" on the last one that does.
HintAction PaintMessage(const MyButton& button, const SettingsRecord& settings,
                        const FontStyle& font, Color fontColor, bool hovered, Canvas& canvas);

}  // namespace zk
