#!/usr/bin/python3
"""A stand-in for a screen reader on the accessibility bus, for the latency
probe: it registers for the events a screen reader follows (focus, selection,
active row, state and name changes) and, for each one, asks the program for
the event object's name, description, role and states, as a reader does
before it speaks. Every half second it writes the number of events handled
so far as a line to the file given as its argument (the file appears once it
listens).

    bench/atspi_listener.py LOG
"""
import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EVENTS = ("focus:", "object:state-changed:focused", "object:state-changed:selected", "object:selection-changed",
          "object:active-descendant-changed", "object:property-change:accessible-name",
          "object:property-change:accessible-description")


def main():
    log = sys.argv[1]
    heard = [0]

    def read(obj):
        if obj is None:
            return
        try:
            obj.clear_cache()
            obj.get_name()
            obj.get_description()
            obj.get_role()
            obj.get_state_set()
        except GLib.Error:
            pass  # gone meanwhile

    def on_event(event):
        heard[0] += 1
        read(event.source)
        if event.type.startswith("object:active-descendant-changed") and isinstance(event.any_data, Atspi.Accessible):
            read(event.any_data)

    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    for e in EVENTS:
        listener.register(e)

    def write():
        with open(log, "a") as f:
            f.write("%d\n" % heard[0])
        return True

    write()
    GLib.timeout_add(500, write)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: write() and loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
