// A key press as the core sees it. The shell turns each GDK key event into
// one of these; among the modifiers only Alt and Control are kept.
#pragma once

namespace zk {

enum class Key {
  Other,      // any key without a meaning of its own here
  Character,  // a key that types a character (letters not covered below)
  Enter,
  Escape,
  Left,
  Right,
  Up,
  Down,
  Space,
  Backspace,
  Home,
  End,
  Delete,
  PageUp,
  PageDown,
  Control,
  Alt,
  Shift,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  // Digits of the main keyboard only; the keypad gives Key::Character.
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  // Letters, whatever the case.
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
};

struct KeyPress {
  Key key = Key::Other;
  bool alt = false;
  // Control held: in a text box the key cuts, pastes or deletes a word
  // rather than typing a character.
  bool control = false;
};

}  // namespace zk

namespace zk {

enum class MouseButton { Left, Middle, Right, Other };

}  // namespace zk
