// The accessible objects (ATK, which GTK hands to AT-SPI and so to screen
// readers) of the window's painted parts: the painted buttons as push
// buttons with a "click" action, the three painted lists as lists whose rows
// are made only when asked for, the image viewer as an image, and the
// panels and one-line text boxes with the names they show. Everything is
// read from the program state through ui/paint/accessible_text.h; nothing
// is made until an assistive technology asks for it.
#pragma once

#include <gtkmm.h>

#include "core/components.h"

namespace zk {

struct App;

// Tells a widget which part of the window it is, so that its accessible
// object (once one is asked for) can read it. The widget's class gets its
// accessible type the first time one of its kind is attached.
void AttachAccessible(Gtk::Widget& widget, App& app, Component c);
void AttachAccessible(Gtk::Widget& widget, App& app, Btn b);

// What the part shows may have changed (its selection, its texts): the
// accessible object tells its listeners after the current event. Nothing
// happens while no accessible object has been made for the widget.
void AccessibleChanged(Gtk::Widget& widget);

}  // namespace zk
