#include "ui/x11_frame_sync.h"

// Xlib's macros clash with names in gtkmm: after it.
#include <gdk/gdkx.h>

namespace zk {

namespace {

void Decide(GdkWindow* window) {
  GdkScreen* screen = gdk_window_get_screen(window);
  // With a window manager GDK answers from what it keeps; without one this
  // is the round trip, made once here instead of once a frame.
  const bool wanted = gdk_x11_screen_supports_net_wm_hint(
      screen, gdk_atom_intern_static_string("_NET_WM_FRAME_DRAWN"));
  gdk_x11_window_set_frame_sync_enabled(window, wanted);
}

// A window manager announces itself, and what it supports, in these
// properties of the root window.
GdkFilterReturn OnRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  const auto* e = static_cast<const XEvent*>(xevent);
  if (e->type != PropertyNotify) return GDK_FILTER_CONTINUE;
  auto* window = static_cast<GdkWindow*>(data);
  GdkDisplay* display = gdk_window_get_display(window);
  const Atom atom = e->xproperty.atom;
  if (atom == gdk_x11_get_xatom_by_name_for_display(display, "_NET_SUPPORTING_WM_CHECK") ||
      atom == gdk_x11_get_xatom_by_name_for_display(display, "_NET_SUPPORTED"))
    Decide(window);
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void SyncFramesOnlyForAWindowManager(Gtk::Window& window) {
  window.signal_realize().connect([&window] {
    GdkWindow* gdkWindow = window.get_window()->gobj();
    if (!GDK_IS_X11_WINDOW(gdkWindow)) return;
    Decide(gdkWindow);
    GdkWindow* root = gdk_screen_get_root_window(gdk_window_get_screen(gdkWindow));
    gdk_window_set_events(
        root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, OnRootEvent, gdkWindow);
  });
  window.signal_unrealize().connect([&window] {
    GdkWindow* gdkWindow = window.get_window()->gobj();
    if (!GDK_IS_X11_WINDOW(gdkWindow)) return;
    GdkWindow* root = gdk_screen_get_root_window(gdk_window_get_screen(gdkWindow));
    gdk_window_remove_filter(root, OnRootEvent, gdkWindow);
  });
}

}  // namespace zk
