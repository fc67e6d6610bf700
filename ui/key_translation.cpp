/*
 * Reduces a GDK key event to a KeyPress: the event's hardware key is looked up again without
 * modifiers, ToKey sorts the resulting key value, and the Alt and Control flags come from the
 * event's state.
 */
#include "ui/key_translation.h"

#include <gdk/gdkkeysyms.h>

namespace zk {

Key ToKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return Key::Enter;
    case GDK_KEY_Escape:
      return Key::Escape;
    case GDK_KEY_Left:
      return Key::Left;
    case GDK_KEY_Right:
      return Key::Right;
    case GDK_KEY_Up:
      return Key::Up;
    case GDK_KEY_Down:
      return Key::Down;
    case GDK_KEY_space:
      return Key::Space;
    case GDK_KEY_BackSpace:
      return Key::Backspace;
    case GDK_KEY_Home:
      return Key::Home;
    case GDK_KEY_End:
      return Key::End;
    case GDK_KEY_Delete:
      return Key::Delete;
    case GDK_KEY_Page_Up:
      return Key::PageUp;
    case GDK_KEY_Page_Down:
      return Key::PageDown;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return Key::Control;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
      return Key::Alt;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return Key::Shift;
    default:
      break;
  }
  // The offset arithmetic here and below needs F1 to F12, the digits and the letters to be
  // consecutive in Key: GDK_KEY_F5 lies 4 past GDK_KEY_F1, so it becomes Key::F1 + 4.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(keyval - GDK_KEY_F1));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
    return static_cast<Key>(static_cast<int>(Key::Digit0) + static_cast<int>(keyval - GDK_KEY_0));
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
    return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(keyval - GDK_KEY_A));
  // A key value with no Unicode character gives 0 and so Key::Other.
  return gdk_keyval_to_unicode(keyval) ? Key::Character : Key::Other;
}

KeyPress ToKeyPress(const GdkEventKey* e) {
  // Stays in use when the keymap has no entry for the hardware key.
  guint base = e->keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  guint translated = 0;
  // State 0 drops Shift, while e->group keeps the active layout.
  if (gdk_keymap_translate_keyboard_state(keymap, e->hardware_keycode,
                                          static_cast<GdkModifierType>(0), e->group, &translated,
                                          nullptr, nullptr, nullptr))
    base = translated;
  KeyPress k;
  k.key = ToKey(base);
  // GDK's state is from just before the event, so pressing Alt alone gives Key::Alt with alt still
  // false.
  k.alt = (e->state & GDK_MOD1_MASK) != 0;
  k.control = (e->state & GDK_CONTROL_MASK) != 0;
  return k;
}

}  // namespace zk
