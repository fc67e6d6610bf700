// The key dispatcher: sees every key press before the focused control and
// never consumes it. What a key does depends only on the key, on Alt, and on
// which panels are visible (for Enter and Alt+Q also on the focused field).
#pragma once

#include <span>

#include "app/keys.h"

namespace zk {

struct App;

struct KeyRow {
  Key key;
  bool alt;               // the row needs Alt; rows without it ignore Alt
  void (*run)(App& app);  // nullptr: the key has no command
};

// The rows in the order they are tested; the first row whose key matches
// decides, even when its command then does nothing in the current state.
std::span<const KeyRow> KeyRows();

// Runs the first matching row. A failure ends the command and reaches the
// caller; the window guards its entry points.
void FormKeyDown(App& app, const KeyPress& k);

}  // namespace zk
