// The key dispatcher: sees every key press before the focused control and
// never consumes it. What a key does depends only on the key, on Alt, and on
// which panels are visible (for Enter and Alt+Q also on the focused field).
#pragma once

#include <cstdint>
#include <span>

#include "core/keys.h"

namespace zk {

struct App;

struct KeyRow {
  // The panels a row can ask about, as bits of need and refuse.
  enum Panel : std::uint8_t { BookmarkEdit = 1, FileEdit = 2, Viewer = 4, Explorer = 8 };

  Key key;
  bool alt;                                  // the row needs Alt; rows without it ignore Alt
  std::uint8_t need = 0;                     // every one of these panels is visible
  std::uint8_t refuse = 0;                   // none of these is
  void (*run)(App& app, int arg) = nullptr;  // nullptr: the key has no command
  int arg = 0;                               // what run is given

  constexpr bool appliesTo(std::uint8_t shown) const {
    return (shown & need) == need && (shown & refuse) == 0;
  }
};

// The rows in the order they are tested; the first row whose key and panels
// match decides, even when its command then does nothing in the current
// state. A key with several rows lists its most particular panels first.
std::span<const KeyRow> KeyRows();

// The panels among KeyRow::Panel that are visible now.
std::uint8_t PanelsShown(const App& app);

// Runs the first matching row. A failure ends the command and reaches the
// caller; the window guards its entry points.
void FormKeyDown(App& app, const KeyPress& k);

}  // namespace zk
