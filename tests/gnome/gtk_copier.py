#!/usr/bin/python3
"""A native Wayland GTK 3 program that copies texts one after another.

    gtk_copier.py GAP_MS TEXT...

Once its window has the keyboard focus it puts each TEXT on the clipboard,
GAP_MS apart, printing "copied N" after each, then "done". It stays to serve
the last copy until it is ended.
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

gap = int(sys.argv[1])
texts = sys.argv[2:]
window = Gtk.Window(title="copier")
window.set_default_size(200, 100)
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
copied = 0


def copy_next():
    global copied
    clipboard.set_text(texts[copied], -1)
    copied += 1
    print("copied", copied, flush=True)
    if copied < len(texts):
        return True
    print("done", flush=True)
    return False


def focused(*_):
    if copied == 0:
        window.disconnect(handler)
        copy_next()
        GLib.timeout_add(gap, copy_next)
    return False


handler = window.connect("focus-in-event", focused)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
