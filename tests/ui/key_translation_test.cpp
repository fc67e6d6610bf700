/*
 * Checks how GDK keyboard input becomes the program's own keys. ToKey maps a bare key value and is
 * tested without a display; ToKeyPress takes a whole event, looks at the physical key behind it
 * and adds the Alt and Control state, so its test needs a running X server.
 */
#include "ui/key_translation.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace zk {
namespace {

TEST(KeyTranslation, KeyValuesToKeys) {
  struct Case {
    guint keyval;
    Key key;
  };
  // Small and capital letters give the same key, and left Meta counts as Alt. A letter outside A
  // to Z is still text, unlike Print, which is Other.
  const Case cases[] = {
      {GDK_KEY_Return, Key::Enter},
      {GDK_KEY_KP_Enter, Key::Enter},
      {GDK_KEY_F1, Key::F1},
      {GDK_KEY_F12, Key::F12},
      {GDK_KEY_0, Key::Digit0},
      {GDK_KEY_9, Key::Digit9},
      // Keypad digits type text; they are no Alt+digit command.
      {GDK_KEY_KP_1, Key::Character},
      {GDK_KEY_KP_0, Key::Character},
      {GDK_KEY_a, Key::A},
      {GDK_KEY_Z, Key::Z},
      {GDK_KEY_BackSpace, Key::Backspace},
      {GDK_KEY_Meta_L, Key::Alt},
      {GDK_KEY_eacute, Key::Character},
      {GDK_KEY_Print, Key::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(ToKey(c.keyval), c.key) << gdk_keyval_name(c.keyval);
}

// The physical key decides, whatever the modifiers made of it. This needs
// the display's keymap, so it runs in the window tests' X server.
TEST(KeyTranslation, ModifiersDoNotChangeThePrintedKey) {
  // Has to come before GTK starts, as the backend is chosen then.
  gdk_set_allowed_backends("x11");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "the window tests run inside an X server";
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  // Finds a physical key that can produce the value, taking the first if there are several. It
  // gives 0 when the layout has none, which the loop below checks for. GDK allocates the array, so
  // it is freed here.
  auto keycode = [&](guint keyval) {
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    guint16 code = 0;
    if (gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &n) && n > 0)
      code = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    return code;
  };
  struct Case {
    const char* name;
    guint keyval;   // what the event carries
    guint printed;  // the key the user pressed
    guint state;
    KeyPress want;
  };
  const Case cases[] = {
      {"Shift+F1 sent as F13", GDK_KEY_F13, GDK_KEY_F1, GDK_SHIFT_MASK, {Key::F1, false, false}},
      {"Ctrl+Alt+X", GDK_KEY_X, GDK_KEY_x, GDK_CONTROL_MASK | GDK_MOD1_MASK, {Key::X, true, true}},
      {"Ctrl+V", GDK_KEY_v, GDK_KEY_v, GDK_CONTROL_MASK, {Key::V, false, true}},
      {"Alt+Shift+8 sent as asterisk",
       GDK_KEY_asterisk,
       GDK_KEY_8,
       GDK_SHIFT_MASK | GDK_MOD1_MASK,
       {Key::Digit8, true, false}},
  };
  for (const Case& c : cases) {
    // Starts zeroed, so the fields not set below have a known value.
    GdkEventKey e{};
    e.type = GDK_KEY_PRESS;
    e.keyval = c.keyval;
    e.state = c.state;
    e.hardware_keycode = keycode(c.printed);
    ASSERT_NE(e.hardware_keycode, 0) << c.name;
    const KeyPress k = ToKeyPress(&e);
    EXPECT_EQ(k.key, c.want.key) << c.name;
    EXPECT_EQ(k.alt, c.want.alt) << c.name;
    EXPECT_EQ(k.control, c.want.control) << c.name;
  }
}

}  // namespace
}  // namespace zk
