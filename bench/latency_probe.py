#!/usr/bin/python3
"""The longest main-loop stall of the real window with a big links.txt.

A GApplication answers org.gtk.Actions on its main loop, so a call sent every
20 ms and timed from send to reply shows how long the window could not react.
The program runs from a temporary program folder on a private Xvfb and a
private session bus, and is driven as a user drives it: xclip for the
clipboard, xdotool for keys and the mouse. Twelve actions, each run three
times:

  start-up    from the first answer on the bus until the caption is set
              (the list is loaded) and the window is quiet again
  capture     a link put on the clipboard until links.txt holds it
  tag edit    Alt+E, a new tag, Enter, until links.txt holds the new tag
  open        Enter on a bookmark (the desktop's handler is /bin/true) until
              links.txt counts the visit
  typing      ten characters typed into the search line, 100 ms apart
  down        Down pressed ten times in the bookmark list, 100 ms apart: each
              press moves the selection, which an assistive technology hears
  sort        a click on a sort button above the whole list, the tag order
              and the path order in turn, so that every run sorts, until the
              list's first rows are painted anew and the program is idle
              (the list is put back in the path order afterwards)
  wheel       ten notches of the mouse wheel down over the whole list, 100 ms
              apart, until its first rows are painted anew and the program
              is idle
  listing     a folder of 100,000 empty files (--files) listed from the
              search line (its path and "-d" typed, 50 ms apart) until
              dirs.txt is written again and the program is idle
  photo       Enter on a 6000 x 4000 JPEG in the explorer until the program
              has read the file and is idle; Escape closes the viewer between
              runs, so each run decodes afresh. Three more such photos lie
              in the same folder, so the viewer also decodes the one a step
              would show next.
  next picture
              Down in the viewer, which shows the next of the four photos,
              until the program has read the one after it (the viewer
              decodes it ahead on its worker) and is idle: the step a user
              takes after looking at a picture for a moment, its own picture
              decoded ahead while the one before was shown
  reload      links.txt replaced by another program (a copy with one line
              more written beside it and renamed over it, as an editor saves)
              until the program has read it and is idle

"Idle" is the program's own processor time: below a fifth of a core over
half a second, so work moved to another thread is waited for too. "Painted
anew" is read from the screen: the pixels of the list's first rows differ
from those before the action. Every action ends when the window has been
quiet (no answer slower than 50 ms) for a second after it was done, so a
repaint after a save counts too.
Prints one JSON object per line on standard output. Needs GObject
introspection, which the system Python has: run it with /usr/bin/python3.

--a11y says what the accessibility layer has to do: "off" runs the program
without it (NO_AT_BRIDGE=1), "bus" with an accessibility bus and no client on
it, "client" with bench/atspi_listener.py listening for focus and selection
events as a screen reader does (it reads the name, role and states of each
event's object). --only runs some of the actions; --verbose tells on
standard error when the slow answers came.

    bench/latency_probe.py [--program build-bench/zelkova] [--links FILE]
                           [--a11y off|bus|client] [--only start-up,down,...]
                           [--files 100000] [--runs 3] [--verbose]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PING_EVERY_S = 0.020
QUIET_S = 1.0
QUIET_BELOW_MS = 50.0
IDLE_S = 0.5
IDLE_BELOW = 0.2  # of one core
LISTING_FILES = 100000
PHOTO_SIZE = (6000, 4000)
ACTION_TIMEOUT_S = 120.0
RUNS = 3
VERBOSE = False
PHOTOS = 4
ACTIONS = ("start-up", "capture", "tag edit", "open", "typing", "down", "sort", "wheel", "listing", "photo",
           "next picture", "reload")


class ProbeError(Exception):
    pass


class Pinger(threading.Thread):
    """Calls the program's org.gtk.Actions.List every 20 ms and keeps each
    call's send and reply time. Until the program is on the bus the calls
    fail and are not kept; once it answered, a failed call ends the probe."""

    def __init__(self, bus_address, method):
        super().__init__(daemon=True)
        self.bus = Gio.DBusConnection.new_for_address_sync(
            bus_address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.method = method
        self.program = None
        self.replies = []  # (sent, answered), monotonic seconds
        self.first_reply = None
        self.failure = None
        self.stopping = threading.Event()

    def find_program(self):
        names = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "ListNames", None, GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE,
                                   1000, None).unpack()[0]
        ours = [n for n in names if n.startswith("org.zelkova.Zelkova.f")]
        return ours[0] if ours else None

    def call(self):
        path = "/" + self.program.replace(".", "/")
        if self.method == "peer":
            args = (path, "org.freedesktop.DBus.Peer", "Ping", None, None)
        else:
            args = (path, "org.gtk.Actions", "List", None, GLib.VariantType("(as)"))
        if self.bus.call_sync(self.program, *args, Gio.DBusCallFlags.NO_AUTO_START, 600000, None) is None:
            raise ProbeError("GDBus refused the call to %r" % self.program)

    def run(self):
        while not self.stopping.is_set():
            sent = time.monotonic()
            try:
                if self.program is None:
                    self.program = self.find_program()
                if self.program is not None:
                    self.call()
                    answered = time.monotonic()
                    if self.first_reply is None:
                        self.first_reply = answered
                    self.replies.append((sent, answered))
            except GLib.Error as e:
                if self.first_reply is not None:
                    self.failure = f"the program stopped answering on the bus: {e.message}"
                    return
                self.program = None
            except ProbeError as e:
                self.failure = str(e)
                return
            time.sleep(PING_EVERY_S)

    def check(self):
        if self.failure:
            raise ProbeError(self.failure)
        if not self.is_alive() and not self.stopping.is_set():
            raise ProbeError("the pinging thread ended")

    def longest_ms(self, start, end):
        """The slowest answer of the calls under way between start and end."""
        self.check()
        spans = [(a - s) * 1000 for s, a in list(self.replies) if a >= start and s <= end]
        if not spans:
            raise ProbeError("no call was answered during the action")
        return max(spans)

    def wait_quiet(self, done):
        """Waits from done until the window has been quiet for a second."""
        deadline = done + ACTION_TIMEOUT_S
        while time.monotonic() < deadline:
            self.check()
            now = time.monotonic()
            if now >= done + QUIET_S:
                recent = [(a - s) * 1000 for s, a in list(self.replies) if a >= now - QUIET_S]
                # A call still waiting for its answer is the loudest of all.
                last = self.replies[-1][1] if self.replies else 0
                if recent and max(recent) < QUIET_BELOW_MS and now - last < 0.2:
                    return now
            time.sleep(0.05)
        raise ProbeError("the window did not become quiet within %d s" % ACTION_TIMEOUT_S)


def sh(*args, env=None):
    return subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout


def wait_until(condition, what, timeout=ACTION_TIMEOUT_S, pinger=None):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if pinger:
            pinger.check()
        if condition():
            return time.monotonic()
        time.sleep(0.02)
    raise ProbeError(f"gave up waiting for {what} after {timeout:.0f} s")


class FileWatch:
    """Tells when links.txt was replaced and holds a text; the file is read
    (by grep, outside this process) only after it changed."""

    def __init__(self, path):
        self.path = path
        self.seen = self.stamp()

    def stamp(self):
        try:
            st = os.stat(self.path)
            return (st.st_ino, st.st_mtime_ns, st.st_size)
        except FileNotFoundError:
            return None

    def holds(self, text):
        now = self.stamp()
        if now == self.seen:
            return False
        self.seen = now
        return subprocess.run(["grep", "-qF", "--", text, self.path]).returncode == 0

    def replaced(self):
        """True once the file changed since the last look."""
        now = self.stamp()
        if now == self.seen:
            return False
        self.seen = now
        return True


class Activity:
    """What the program process did since an action began, from /proc: the
    bytes it read (read(2) and the like) and its processor time, all threads
    together. Each call of sample() keeps one reading."""

    TICK_S = 1.0 / os.sysconf("SC_CLK_TCK")

    def __init__(self, pid):
        self.pid = pid
        self.read_at_start = self.bytes_read()
        self.samples = []  # (monotonic seconds, processor seconds)
        self.sample()

    def bytes_read(self):
        with open("/proc/%d/io" % self.pid) as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
        raise ProbeError("no rchar in /proc/%d/io" % self.pid)

    def sample(self):
        with open("/proc/%d/stat" % self.pid) as f:
            # The fields after the command name, which may hold blanks.
            fields = f.read().rsplit(")", 1)[1].split()
        self.samples.append((time.monotonic(), (int(fields[11]) + int(fields[12])) * self.TICK_S))

    def has_read(self, size):
        return self.bytes_read() - self.read_at_start >= size

    def idle(self):
        """True when the program used less than IDLE_BELOW of a core over the
        last IDLE_S seconds."""
        self.sample()
        now, used = self.samples[-1]
        older = [x for x in self.samples if x[0] <= now - IDLE_S]
        if not older:
            return False
        then, used_then = older[-1]
        return used - used_then < IDLE_BELOW * (now - then)


class Session:
    """Xvfb, a session bus and a desktop whose https handler does nothing;
    with a11y other than "off" also an accessibility bus, and with "client"
    a listener on it."""

    def __init__(self, a11y="off"):
        self.processes = []
        self.a11y = a11y
        self.listener_log = None

    def open(self, work):
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24"],
                                               pass_fds=[write], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        os.close(write)
        with os.fdopen(read) as f:
            display = ":" + f.readline().strip()
        if display == ":":
            raise ProbeError("Xvfb did not start")
        # No service directories: nothing is started on demand, and the
        # program's notifications fail at once instead of waiting for a server.
        with open("/usr/share/dbus-1/session.conf") as f:
            conf = f.read()
        config = os.path.join(work, "bus.conf")
        with open(config, "w") as f:
            f.write(conf.replace("<standard_session_servicedirs />", "")
                    .replace("<listen>unix:tmpdir=/tmp</listen>", "<listen>unix:tmpdir=%s</listen>" % work))
        bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.bus_address = bus.stdout.readline().strip()
        if not self.bus_address:
            raise ProbeError("dbus-daemon did not start")
        desk = os.path.join(work, "desk")
        os.makedirs(os.path.join(desk, "share", "applications"))
        os.makedirs(os.path.join(desk, "config"))
        with open(os.path.join(desk, "share", "applications", "zk-probe-nothing.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Nothing\nExec=/bin/true %u\n"
                    "MimeType=x-scheme-handler/https;x-scheme-handler/http;\nNoDisplay=true\n")
        with open(os.path.join(desk, "config", "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/https=zk-probe-nothing.desktop\n"
                    "x-scheme-handler/http=zk-probe-nothing.desktop\n")
        self.env = dict(os.environ, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                        XDG_DATA_HOME=os.path.join(desk, "share"), XDG_DATA_DIRS=os.path.join(desk, "share"),
                        XDG_CONFIG_HOME=os.path.join(desk, "config"), GSETTINGS_BACKEND="memory",
                        NO_AT_BRIDGE="1")
        if self.a11y != "off":
            self.open_accessibility(work)

    def open_accessibility(self, work):
        """The accessibility bus, as a desktop session starts it, and the
        listener when one is wanted."""
        del self.env["NO_AT_BRIDGE"]
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        # The launcher and the listener need the system's GSettings schemas.
        system = dict(self.env, XDG_DATA_DIRS=self.env["XDG_DATA_DIRS"] + ":/usr/local/share:/usr/share")
        self.start(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher"], env=system,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        address = ""
        deadline = time.monotonic() + 30
        while not address and time.monotonic() < deadline:
            reply = sh("gdbus", "call", "--address", self.bus_address, "--dest", "org.a11y.Bus",
                       "--object-path", "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress", env=self.env)
            if "'" in reply:
                address = reply[reply.index("'") + 1:reply.rindex("'")]
            else:
                time.sleep(0.1)
        if not address:
            raise ProbeError("no accessibility bus")
        self.env["AT_SPI_BUS_ADDRESS"] = address
        if self.a11y == "client":
            self.listener_log = os.path.join(work, "listener.log")
            listener = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_listener.py")
            self.start(subprocess.Popen(["/usr/bin/python3", listener, self.listener_log], env=system,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            wait_until(lambda: os.path.exists(self.listener_log), "the listener on the accessibility bus", 30)

    def heard(self):
        """The events the listener has handled so far (0 without one)."""
        if not self.listener_log:
            return 0
        with open(self.listener_log) as f:
            lines = f.read().split()
        return int(lines[-1]) if lines else 0

    def start(self, process):
        self.processes.append(process)
        return process

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Window:
    """The running program, its pinger and its window."""

    def __init__(self, session, folder, method):
        self.session = session
        self.links = os.path.join(folder, "links.txt")
        self.pinger = Pinger(session.bus_address, method)
        self.pinger.start()
        self.started = time.monotonic()
        self.process = session.start(subprocess.Popen([os.path.join(folder, "zelkova")], env=session.env,
                                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.id = None

    def running(self):
        if self.process.poll() is not None:
            raise ProbeError("the program ended with status %d" % self.process.returncode)
        return True

    def captioned(self):
        self.running()
        ids = sh("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), env=self.session.env).split()
        # The caption is set by the start-up sequence, after links.txt is loaded.
        for i in ids:
            if '"Zelkova"' in sh("xprop", "-id", i, "WM_NAME", env=self.session.env):
                self.id = i
                return True
        return False

    def xdotool(self, *args):
        sh("xdotool", "windowfocus", "--sync", self.id, env=self.session.env)
        subprocess.run(("xdotool",) + args, env=self.session.env, check=True)

    def quit(self):
        self.pinger.stopping.set()
        self.process.terminate()
        self.process.wait(30)
        self.pinger.join()


def start_up(session, folder, method):
    """Starts the program; answers it running, the stall, the time from the
    start to the first answer on the bus and to the caption (the list
    loaded)."""
    w = Window(session, folder, method)
    wait_until(lambda: w.running() and w.pinger.first_reply is not None, "the program's first answer on the bus",
               timeout=30, pinger=w.pinger)
    shown = wait_until(w.captioned, "the caption \"Zelkova\"", pinger=w.pinger)
    end = w.pinger.wait_quiet(shown)
    return (w, w.pinger.longest_ms(w.pinger.first_reply, end), (w.pinger.first_reply - w.started) * 1000,
            (shown - w.started) * 1000)


def measure(w, act, done, result="the action's result"):
    """The longest stall from act's start until done() holds and the window
    is quiet again."""
    start = time.monotonic()
    act()
    acted = time.monotonic()
    finished = wait_until(done, result, pinger=w.pinger)
    end = w.pinger.wait_quiet(finished)
    if VERBOSE:
        slow = ["%.0f+%.0f" % ((s - start) * 1000, (a - s) * 1000) for s, a in w.pinger.replies
                if a >= start and s <= end and a - s > QUIET_BELOW_MS / 1000]
        print("  acted +%.0f ms, done +%.0f ms, quiet +%.0f ms; slow answers (sent+took): %s" % (
            (acted - start) * 1000, (finished - start) * 1000, (end - start) * 1000, " ".join(slow)),
            file=sys.stderr)
    return w.pinger.longest_ms(start, end)


def prepare(w, keys, text):
    """A fresh search, outside the measured time."""
    w.xdotool("key", "--delay", "100", *keys)
    if text:
        w.xdotool("type", "--delay", "100", text)
    w.pinger.wait_quiet(time.monotonic())


def line_of(links, needle):
    with open(links, "rb") as f:
        for raw in f:
            if needle in raw:
                return raw.decode("utf-8", "replace").rstrip("\n")
    raise ProbeError(f"links.txt holds no line with {needle!r}: is it a generated links.txt?")


def observed(w, result, seen=None):
    """done() for measure(): result(activity) and then the program idle; the
    time from now until result held is appended to seen."""
    activity = Activity(w.process.pid)
    start = time.monotonic()
    state = {}

    def done():
        w.running()
        if "seen" not in state:
            if not result(activity):
                return False
            state["seen"] = time.monotonic()
            if seen is not None:
                seen.append(round((state["seen"] - start) * 1000))
        return activity.idle()
    return done


def actions(session, w, runs, only):
    watch = FileWatch(w.links)
    stalls = {a: [] for a in ("capture", "tag edit", "open", "typing", "down") if a in only}
    clips = []
    # Bookmarks from the middle of the generated file, whatever its size.
    with open(w.links, "rb") as f:
        middle = sum(1 for _ in f) * 424 // 1000
    try:
        for run in range(runs if stalls else 0):
            link = "https://probe.example/capture-%d-%d" % (os.getpid(), run)

            def copy():
                clip = session.start(subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-loops", "0"],
                                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                                      stderr=subprocess.DEVNULL, env=session.env))
                clip.stdin.write(link.encode())
                clip.stdin.close()
                clips.append(clip)

            if "capture" in stalls:
                stalls["capture"].append(measure(w, copy, lambda: watch.holds(link + "^")))

            item = "/item%d?" % (middle + run)
            path = line_of(w.links, item.encode()).split("^")[0]
            tag = "probe tag %d" % run
            prepare(w, ["Escape"], item)

            def edit_tag():
                w.xdotool("key", "--delay", "100", "alt+e", "ctrl+a")
                w.xdotool("type", "--delay", "50", tag)
                w.xdotool("key", "Return")

            if "tag edit" in stalls:
                stalls["tag edit"].append(measure(w, edit_tag, lambda: watch.holds(path + "^" + tag + "^")))

            item = "/item%d?" % (middle * 777 // 424)
            fields = line_of(w.links, item.encode()).split("^")
            prepare(w, ["Escape", "Escape"], item)
            visited = "^".join(fields[:2] + [str(int(fields[2]) + 1)]) + "^"
            if "open" in stalls:
                stalls["open"].append(measure(w, lambda: w.xdotool("key", "Return"),
                                              lambda: watch.holds(visited)))

            prepare(w, ["Escape", "Escape"], "")
            if "typing" in stalls:
                stalls["typing"].append(measure(w, lambda: w.xdotool("type", "--delay", "100", "article-kw"),
                                                lambda: True))

            prepare(w, ["Escape", "Escape"], "")
            if "down" in stalls:
                stalls["down"].append(measure(w, lambda: w.xdotool("key", "--delay", "100", *["Down"] * 10),
                                              lambda: True))
    finally:
        for clip in clips:
            clip.terminate()
    return stalls


def window_layout(w):
    """Where the window puts the tag and path sort buttons and the first rows
    of the bookmark list: the window's layout worked out again from its size
    (sizes in hundredths of the width, rows of 4.2 % of the height, halves
    rounded to even). Answers centres (x, y) and the rows as (x, y, width,
    height), all inside the window."""
    out = sh("xdotool", "getwindowgeometry", "--shell", w.id, env=w.session.env)
    geometry = dict(line.split("=", 1) for line in out.split() if "=" in line)
    width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def part(size, percent):
        return max(1, round(size * (percent / 100.0)))

    row = round(height * 42 / 1000.0)
    gap, top_gap = part(width, 0.4), part(width, 0.66)
    buttons_top = 3 * top_gap + 2 * row
    # The column buttons, right to left: date changed, date added, count, tag.
    tag_left = width - gap - part(width, 13) - gap - part(width, 11) - gap - part(width, 4) - gap - part(width, 15)
    path_width = width - 6 * gap - (part(width, 13) + part(width, 11) + part(width, 4) + part(width, 15))
    list_height = height - 3 * row - 4 * top_gap
    list_top = height - part(height, 0.5) - list_height
    if row < 4 or list_height < 6 * row or path_width < 8:
        raise ProbeError("the window is too small for the list actions: %d x %d" % (width, height))
    return dict(tag=(tag_left + part(width, 15) // 2, buttons_top + row // 2),
                path=(gap + path_width // 2, buttons_top + row // 2),
                middle=(width // 2, list_top + list_height // 2),
                rows=(0, list_top, width - part(width, 2), 4 * row))


class Screen:
    """Reads the window's pixels from the X server, as a screenshot does."""

    def __init__(self, display):
        gi.require_version("Gdk", "3.0")
        gi.require_version("GdkX11", "3.0")
        from gi.repository import Gdk, GdkX11
        self.gdk, self.x11 = Gdk, GdkX11
        self.display = Gdk.Display.open(display)
        if self.display is None:
            raise ProbeError("could not open the display " + display)

    def pixels(self, window_id, rect):
        window = self.x11.X11Window.foreign_new_for_display(self.display, int(window_id))
        picture = self.gdk.pixbuf_get_from_window(window, *rect)
        if picture is None:
            raise ProbeError("could not read the window's pixels")
        return picture.read_pixel_bytes().get_data()


def list_actions(w, runs, only):
    """A sort button clicked and the wheel turned over the whole list, each
    run three times: the list's first rows are read from the screen before,
    and each action is done once they look different and the program is
    idle."""
    stalls = {a: [] for a in ("sort", "wheel") if a in only}
    if not stalls:
        return stalls
    screen = Screen(w.session.env["DISPLAY"])
    pointer = dict(line.split("=", 1) for line in sh("xdotool", "getmouselocation", "--shell",
                                                    env=w.session.env).split() if "=" in line)
    prepare(w, ["Escape", "Escape"], "")
    where = window_layout(w)

    def rows():
        return screen.pixels(w.id, where["rows"])

    def painted_anew():
        before = rows()
        return observed(w, lambda a: rows() != before)

    def click(place):
        w.xdotool("mousemove", "--window", w.id, "--sync", str(place[0]), str(place[1]), "click", "1")

    def settle():
        wait_until(Activity(w.process.pid).idle, "the program idle", pinger=w.pinger)
        w.pinger.wait_quiet(time.monotonic())

    if "sort" in stalls:
        # The list is loaded in the path order; a click on its button makes
        # sure, at no cost when it is.
        click(where["path"])
        settle()
        for run in range(runs):
            button = where["tag" if run % 2 == 0 else "path"]
            stalls["sort"].append(measure(w, lambda: click(button), painted_anew(),
                                          "the list's first rows painted anew, and the program idle"))
        if runs % 2:
            click(where["path"])  # back to the order the other actions had
            settle()

    if "wheel" in stalls:
        w.xdotool("mousemove", "--window", w.id, "--sync", *map(str, where["middle"]))
        settle()
        for run in range(runs):
            stalls["wheel"].append(measure(w, lambda: w.xdotool("click", "--repeat", "10", "--delay", "100", "5"),
                                           painted_anew(),
                                           "the list's first rows painted anew, and the program idle"))
    w.xdotool("mousemove", "--sync", pointer["X"], pointer["Y"])
    settle()
    return stalls


def make_listing_folder(folder, count):
    """A folder of count empty files."""
    os.mkdir(folder)
    flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC
    for i in range(count):
        os.close(os.open(os.path.join(folder, "file%07d.txt" % i), flags, 0o644))


def make_photo(path):
    """A photo-like JPEG: smooth gradients under fine noise, which JPEG
    compresses about as well as a real photo (a few MB)."""
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
    w, h = PHOTO_SIZE
    corners = bytes([30, 60, 120, 200, 160, 90, 40, 180, 70, 230, 210, 140])
    small = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(corners), GdkPixbuf.Colorspace.RGB, False, 8, 2, 2, 6)
    photo = small.scale_simple(w, h, GdkPixbuf.InterpType.BILINEAR)
    noise = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(os.urandom(w * h * 3)), GdkPixbuf.Colorspace.RGB,
                                            False, 8, w, h, w * 3)
    noise.composite(photo, 0, 0, w, h, 0, 0, 1, 1, GdkPixbuf.InterpType.NEAREST, 24)
    photo.savev(path, "jpeg", ["quality"], ["90"])


def typed_path(folder):
    """What is typed before "-d" to list folder: its path, or its own name
    where the path holds "-d", "-f" or "-q", which the search line would
    take for a command before the path is typed out."""
    if any(folder[i] == "-" and folder[i + 1] in "dfq" for i in range(len(folder) - 1)):
        return os.path.basename(folder)
    return folder


def more_actions(w, listing, photos, runs, only):
    """Listing a big folder, showing a photo, stepping to the next one and a
    reload of links.txt, each run three times; answers the stalls and, per
    run, how long after the action its result was seen (dirs.txt written,
    the file read)."""
    dirs = FileWatch(os.path.join(os.path.dirname(w.links), "dirs.txt"))
    stalls = {a: [] for a in ("listing", "photo", "next picture", "reload") if a in only}
    seen = {action: [] for action in stalls}

    def listed(folder):
        w.xdotool("type", "--delay", "50", typed_path(folder) + "-d")

    for run in range(runs if "listing" in stalls else 0):
        prepare(w, ["Escape", "Escape", "Escape"], "")
        dirs.replaced()
        stalls["listing"].append(measure(w, lambda: listed(listing),
                                         observed(w, lambda a: dirs.replaced(), seen["listing"]),
                                         "dirs.txt written after the listing, and the program idle"))

    if {"photo", "next picture"} & set(stalls):
        prepare(w, ["Escape", "Escape", "Escape"], "")
        listed(os.path.dirname(photos[0]))
        wait_until(dirs.replaced, "dirs.txt written after listing the photos' folder", pinger=w.pinger)
        w.pinger.wait_quiet(time.monotonic())
        # Whichever photo is selected, the program reads at least this much.
        size = min(os.path.getsize(p) for p in photos)
        # Enter shows the selected photo and, once it is shown, decodes the
        # next one ahead; "idle" waits for that too.
        for run in range(runs if "photo" in stalls else 1):
            if run:
                prepare(w, ["Escape"], "")  # closes the viewer, which forgets its pictures
            stall = measure(w, lambda: w.xdotool("key", "Return"),
                            observed(w, lambda a: a.has_read(size), seen.get("photo")),
                            "the photo read by the program, and the program idle")
            if "photo" in stalls:
                stalls["photo"].append(stall)
        # Each step shows the photo decoded ahead and decodes the one after
        # it: four photos, so no step finds its next one decoded already.
        for run in range(runs if "next picture" in stalls else 0):
            stalls["next picture"].append(measure(
                w, lambda: w.xdotool("key", "Down"), observed(w, lambda a: a.has_read(size), seen["next picture"]),
                "the photo after the next one read by the program, and the program idle"))

    if "reload" in stalls:
        prepare(w, ["Escape", "Escape", "Escape"], "")
    for run in range(runs if "reload" in stalls else 0):
        with open(w.links, "rb") as f:
            content = f.read()
        if content and not content.endswith(b"\n"):
            content += b"\n"
        stamp = time.strftime("%y.%m.%d %H:%M:%S")
        content += ("https://probe.example/reload-%d-%d^reloaded^0^%s^%s\n"
                    % (os.getpid(), run, stamp, stamp)).encode()
        beside = os.path.join(os.path.dirname(w.links), ".links.txt.probe")
        with open(beside, "wb") as f:
            f.write(content)
        w.pinger.wait_quiet(time.monotonic())
        stalls["reload"].append(measure(w, lambda: os.replace(beside, w.links),
                                        observed(w, lambda a: a.has_read(len(content)), seen["reload"]),
                                        "links.txt read by the program, and the program idle"))
    return stalls, seen


def result(action, stalls, **more):
    return dict(action=action, runs_ms=[round(s, 1) for s in stalls], longest_ms=round(max(stalls), 1),
                median_ms=round(statistics.median(stalls), 1), **more)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    cache = os.environ.get("ZELKOVA_BENCH_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "zelkova-bench")
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(here, "..", "build-bench", "zelkova"),
                        help="the zelkova program file; its settings.txt and language.txt are taken from beside it, "
                             "else from the data folder of its source tree")
    parser.add_argument("--links", default=os.path.join(cache, "links-1000000", "links.txt"),
                        help="the links.txt to start with (made by zelkova_file_anchor_bench when missing)")
    parser.add_argument("--runs", type=int, default=RUNS)
    parser.add_argument("--files", type=int, default=LISTING_FILES,
                        help="how many files the listed folder holds")
    parser.add_argument("--call", choices=["actions", "peer"], default="actions",
                        help="the D-Bus call timed: org.gtk.Actions.List (the main loop answers it) or "
                             "org.freedesktop.DBus.Peer.Ping (GDBus's own thread answers it, so it shows no stall)")
    parser.add_argument("--a11y", choices=["off", "bus", "client"], default="off",
                        help="no accessibility layer, an accessibility bus without a client, or with a listening "
                             "client")
    parser.add_argument("--only", default=",".join(ACTIONS),
                        help="the actions to run, separated by commas: " + ", ".join(ACTIONS))
    parser.add_argument("--verbose", action="store_true",
                        help="tell on standard error when each slow answer came during each action")
    args = parser.parse_args()
    global VERBOSE
    VERBOSE = args.verbose
    only = set(args.only.split(","))
    if not only <= set(ACTIONS):
        raise ProbeError("no such action: " + ", ".join(sorted(only - set(ACTIONS))))

    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        raise ProbeError(f"no program at {program}")
    if not os.path.exists(args.links):
        # The benchmarks' generator makes links-N/links.txt with N lines.
        maker = os.path.join(os.path.dirname(program), "zelkova_file_anchor_bench")
        lines = os.path.basename(os.path.dirname(os.path.abspath(args.links)))[len("links-"):]
        if os.path.exists(maker) and lines.isdigit():
            subprocess.run([maker, "--benchmark_filter=BM_Cat/%s$" % lines], stdout=subprocess.DEVNULL, check=True)
        if not os.path.exists(args.links):
            raise ProbeError(f"no {args.links}: run zelkova_file_anchor_bench once to make it")

    with tempfile.TemporaryDirectory(prefix="zelkova-probe.") as work:
        folder = os.path.join(work, "program")
        os.mkdir(folder)
        listing = os.path.join(work, "listing%d" % args.files)
        photos = [os.path.join(work, "photo%dx%d" % PHOTO_SIZE, "photo%d.jpg" % (n + 1)) for n in range(PHOTOS)]
        os.mkdir(os.path.dirname(photos[0]))
        if "listing" in only:
            make_listing_folder(listing, args.files)
        else:
            os.mkdir(listing)
        if only & {"photo", "next picture"}:
            for photo in photos:
                make_photo(photo)
        # The search line lists only folders of the folder list, and only
        # from a list of two or more.
        with open(os.path.join(folder, "dirs.txt"), "w") as f:
            f.write("%s\n%s\n" % (listing, os.path.dirname(photos[0])))
        shutil.copy(program, folder)
        for name in ("settings.txt", "language.txt"):
            beside = os.path.join(os.path.dirname(program), name)
            source = beside if os.path.exists(beside) else os.path.join(os.path.dirname(program), "..", "data", name)
            shutil.copy(source, folder)
        load = os.getloadavg()[0]
        session = Session(args.a11y)
        try:
            session.open(work)
            starts, firsts, shown = [], [], []
            for run in range(args.runs if "start-up" in only else 1):
                shutil.copy(args.links, os.path.join(folder, "links.txt"))
                w, stall, first, caption = start_up(session, folder, args.call)
                starts.append(stall)
                firsts.append(first)
                shown.append(caption)
                if run + 1 < args.runs and "start-up" in only:
                    w.quit()
            if "start-up" in only:
                print(json.dumps(result("start-up", starts, first_answer_ms=[round(f) for f in firsts],
                                        shown_ms=[round(s) for s in shown],
                                        shown_median_ms=round(statistics.median(shown)))), flush=True)
            heard = session.heard()
            for action, stalls in actions(session, w, args.runs, only).items():
                print(json.dumps(result(action, stalls)), flush=True)
            for action, stalls in list_actions(w, args.runs, only).items():
                print(json.dumps(result(action, stalls)), flush=True)
            more, seen = more_actions(w, listing, photos, args.runs, only)
            for action, stalls in more.items():
                print(json.dumps(result(action, stalls, seen_ms=seen[action])), flush=True)
            w.quit()
        finally:
            session.close()
        print(json.dumps(dict(cores=os.cpu_count(), a11y=args.a11y, load_at_start=round(load, 2),
                              load_at_end=round(os.getloadavg()[0], 2),
                              events_heard_at_start=heard, events_heard=session.heard())))


if __name__ == "__main__":
    try:
        main()
    except (ProbeError, GLib.Error, subprocess.SubprocessError, OSError) as e:
        print("latency_probe: " + str(e), file=sys.stderr)
        sys.exit(1)
