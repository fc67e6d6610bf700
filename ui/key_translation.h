// From GDK's key events to the plain key values the dispatchers read.
#pragma once

#include <gdk/gdk.h>

#include "core/keys.h"

namespace zk {

// The key a key value stands for. Main-keyboard digits are digits; keypad
// digits are characters like any other typed text, so Alt with a keypad
// digit is no Alt+digit command.
Key ToKey(guint keyval);

// The key as printed on the keyboard, whatever the modifiers: Shift+F1 is
// F1, Alt+Shift+8 is still 8, Ctrl+Alt+X is Alt+X with Control noted. Among
// the modifiers only Alt and Control are kept.
KeyPress ToKeyPress(const GdkEventKey* e);

}  // namespace zk
