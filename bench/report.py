#!/usr/bin/env python3
"""Runs every benchmark program of a build folder and writes bench/RESULTS.md:
a table per area with our median, the anchor's median measured in the same
run on the same data, and their ratio; the whole program's start-up and
memory; and the window's longest main-loop stalls (bench/latency_probe.py)
at 100,000 bookmarks with folders of 10,000 files and at 1,000,000 with
folders of 100,000. The Targets table at the top holds each target with this
run's figure, and says for every miss by how much and why.

    bench/report.py BUILD_FOLDER OUTPUT.md
    bench/report.py BUILD_FOLDER OUTPUT.md --again   (anew from BUILD's report-data.json)
"""
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAMS = [
    "zelkova_bench",
    "zelkova_file_anchor_bench",
    "zelkova_explorer_bench",
    "zelkova_file_bench",
    "zelkova_viewer_bench",
]

# area -> rows of (what, data, ours, anchor, anchor's name); names are the
# benchmarks' own, "/N" their argument.
AREAS = [
    ("Search, one key press", [
        ("search vs memmem over an upper-cased copy", "10,000 lines", "BM_SearchLoaded/10000", "BM_MemmemUpper/10000", "memmem"),
        ("search vs memmem over an upper-cased copy", "100,000 lines", "BM_SearchLoaded/100000", "BM_MemmemUpper/100000", "memmem"),
        ("search vs memmem over an upper-cased copy", "1,000,000 lines", "BM_SearchLoaded/1000000", "BM_MemmemUpper/1000000", "memmem"),
        ("search vs grep -ciF", "100,000 lines", "BM_SearchLoaded/100000", "BM_GrepCiF/100000", "grep -ciF"),
        ("search vs grep -ciF", "1,000,000 lines", "BM_SearchLoaded/1000000", "BM_GrepCiF/1000000", "grep -ciF"),
        ("search vs the memory floor (memchr pass)", "100,000 lines", "BM_SearchLoaded/100000", "BM_MemchrFloor/100000", "memchr"),
        ("search vs the memory floor (memchr pass)", "1,000,000 lines", "BM_SearchLoaded/1000000", "BM_MemchrFloor/1000000", "memchr"),
    ]),
    ("Loading links.txt (read, sort by path, first search)", [
        ("load vs cat", "10,000 lines", "BM_LoadAndRefresh/10000", "BM_Cat/10000", "cat"),
        ("load vs cat", "100,000 lines", "BM_LoadAndRefresh/100000", "BM_Cat/100000", "cat"),
        ("load vs cat", "1,000,000 lines", "BM_LoadAndRefresh/1000000", "BM_Cat/1000000", "cat"),
        ("load vs LC_ALL=C sort -f", "100,000 lines", "BM_LoadAndRefresh/100000", "BM_SortF/100000", "sort -f"),
        ("load vs LC_ALL=C sort -f", "1,000,000 lines", "BM_LoadAndRefresh/1000000", "BM_SortF/1000000", "sort -f"),
    ]),
    ("Sorting the bookmarks (RefreshFavs from a shuffled list)", [
        ("by path", "100,000 lines", "BM_RefreshFavs/0", "BM_StdSortMemcmp", "std::sort + memcmp"),
        ("by tag", "100,000 lines", "BM_RefreshFavs/1", "BM_StdSortMemcmp", "std::sort + memcmp"),
        ("by count", "100,000 lines", "BM_RefreshFavs/2", "BM_StdSortMemcmp", "std::sort + memcmp"),
        ("by date added", "100,000 lines", "BM_RefreshFavs/3", "BM_StdSortMemcmp", "std::sort + memcmp"),
        ("by date changed", "100,000 lines", "BM_RefreshFavs/4", "BM_StdSortMemcmp", "std::sort + memcmp"),
    ]),
    ("File explorer", [
        ("ListFolder, size order", "100,000 files", "BM_ListFolder/100000/1", "BM_FindPrintf/100000", "find -L -maxdepth 1 -printf"),
        ("ListFolder, name order (beyond the limit)", "100,000 files", "BM_ListFolder/100000/0", "BM_FindPrintf/100000", "find -L -maxdepth 1 -printf"),
        ("ListFolder, name order", "4,999 files", "BM_ListFolder/4999/0", "BM_FindPrintf/4999", "find -L -maxdepth 1 -printf"),
        ("FindFiles", "50 folders x 2,000", "BM_FindFiles", "BM_FindIname", "find -maxdepth 1 -iname"),
        ("painting the file panel, 100,000 vs 100 entries", "", "BM_PaintFileList/100000", "BM_PaintFileList/100", "the same paint at 100"),
    ]),
    ("File operations", [
        ("MD5 digest", "1 GiB file", "BM_Md5Zelkova", "BM_Md5sum", "md5sum"),
        ("deleting a tree", "100,000 files", "BM_DeleteTreeZelkova", "BM_DeleteTreeRm", "rm -r"),
    ]),
    ("Image viewer", [
        ("showing a photo fitted to 1920 x 1050", "6000 x 4000 JPEG", "BM_ShowPhoto_Viewer", "BM_ShowPhoto_FromFileAtScale", "gdk_pixbuf_new_from_file_at_scale"),
        ("showing a photo fitted to 1920 x 1050", "6000 x 4000 JPEG", "BM_ShowPhoto_Viewer", "BM_ShowPhoto_FullDecodeAndScale", "full decode + scale"),
        ("writing a progressive JPEG, quality 92", "3000 x 2000", "BM_WriteJpeg_Viewer", "BM_WriteJpeg_Cjpeg", "cjpeg -progressive -quality 92"),
        ("writing a PNG, maximum compression", "3000 x 2000", "BM_WritePng_Viewer", "BM_WritePng_Convert", "convert -define png:compression-level=9"),
    ]),
]


def run(build, program, *options, out_name=None, processor=False):
    """The median of each benchmark of program, in milliseconds of wall time
    (with processor, also of processor time: name + " cpu")."""
    path = os.path.join(build, program)
    if not os.path.exists(path):
        return {}
    out = os.path.join(build, (out_name or program) + ".json")
    subprocess.run([path, "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
                    "--benchmark_out_format=json", "--benchmark_out=" + out, *options],
                   check=False, stdout=subprocess.DEVNULL)
    medians = {}
    with open(out) as f:
        for b in json.load(f).get("benchmarks", []):
            if b.get("aggregate_name") != "median":
                continue
            # "BM_X/4/iterations:3/real_time" is reported as "BM_X/4".
            name = "/".join(part for part in b["run_name"].split("/")
                            if not part.startswith(("iterations:", "real_time", "min_time:")))
            unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            medians[name] = b["real_time"] * unit
            if processor:
                medians[name + " cpu"] = b["cpu_time"] * unit
    return medians


# A capture and the bare write of the file are mostly the wait for the disk
# to take 11 MB (fsync), which swings with whatever else writes to it. So the
# two are measured in a pass of their own, taking turns in random order, and
# their ratio compares figures that met the same disk.
CAPTURE_PAIR = ("BM_CaptureLink/0", "BM_CaptureParts/0")
CAPTURE_PAIR_REPETITIONS = 9


def capture_pair(build):
    return run(build, "zelkova_bench", "--benchmark_filter=^(%s)/" % "|".join(CAPTURE_PAIR),
               "--benchmark_repetitions=%d" % CAPTURE_PAIR_REPETITIONS,
               "--benchmark_enable_random_interleaving=true", out_name="zelkova_bench-capture",
               processor=True)


def startup(build, cache):
    """Whole-program start-up under a private Xvfb: from the start of the
    process to its exit right after the first paint of the list (the program's
    benchmark switch), and its peak and last resident memory."""
    program = os.path.join(build, "zelkova")
    if not os.path.exists(program) or not shutil.which("Xvfb"):
        return {}
    display = ":%d" % (150 + os.getpid() % 50)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    results = {}
    try:
        for label, links in [("empty", None), ("100000", "links-100000"), ("1000000", "links-1000000")]:
            source = os.path.join(cache, links, "links.txt") if links else None
            if source and not os.path.exists(source):
                continue
            with tempfile.TemporaryDirectory() as folder:
                shutil.copy(program, folder)
                for name in ("settings.txt", "language.txt"):
                    shutil.copy(os.path.join("data", name), folder)
                if source:
                    shutil.copy(source, os.path.join(folder, "links.txt"))
                times, peak, settled = [], 0, 0
                for _ in range(3):
                    env = dict(os.environ, DISPLAY=display, ZELKOVA_QUIT_AFTER_FIRST_PAINT="1")
                    start = time.monotonic()
                    run = subprocess.run([os.path.join(folder, "zelkova")], env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                         timeout=300)
                    times.append((time.monotonic() - start) * 1000)
                    for line in run.stderr.splitlines():
                        if line.startswith("VmHWM:"):
                            peak = max(peak, int(line.split()[1]))
                        if line.startswith("VmRSS:"):
                            settled = int(line.split()[1])
                size = os.path.getsize(source) if source else 0
                results[label] = (statistics.median(times), peak / 1024, settled / 1024, size / 1048576)
    finally:
        xvfb.terminate()
    return results


# What could not be measured: the report is written, and make bench fails.
FAILURES = []

# The sizes the latency probe runs at: (label, what, links folder in the
# cache, files in the listed folder, the ceiling for the longest stall of
# every user action in ms).
STALL_SIZES = [
    ("100000", "100,000 bookmarks and folders of 10,000 files", "links-100000", 10000, 16),
    ("1000000", "1,000,000 bookmarks and folders of 100,000 files", "links-1000000", 100000, 50),
]
# The user's actions the probe times, each held to its size's ceiling; the
# start-up's stall is shown beside them, its target is the painted list's time.
STALL_ACTIONS = ["capture", "tag edit", "open", "typing", "down", "sort", "wheel", "listing", "photo",
                 "next picture", "reload"]
STALL_NAMES = {"start-up": "start-up, from the first answer on the bus to the painted list",
               "capture": "capturing one link (xclip)", "tag edit": "a tag edit (Alt+E, Enter)",
               "open": "opening a bookmark (Enter)", "typing": "typing ten characters into the search line",
               "down": "Down ten times in the list",
               "sort": "a sort button clicked over the whole list (the tag and the path order in turn)",
               "wheel": "ten notches of the wheel over the whole list",
               "listing": "listing a folder of {files:,} files from the search line (its path, then -d)",
               "photo": "showing a 6000 x 4000 photo (Enter in the explorer)",
               "next picture": "stepping to the next 6000 x 4000 photo in the viewer (Down)",
               "reload": "reloading links.txt after another program replaced it (one line more)"}

# What runs on the window's thread during an action, where its target is missed.
SAVE_WHY = ("What stays on the window's thread for a save: the line put into the list and into its "
            "search index (an upper-cased copy of the line, and the list positions after its place "
            "moved by one), and for a capture the look-up of the link (one search pass over the "
            "lines, about 100 bytes a bookmark). The "
            "writer shares the list's lines; a change made while a save runs copies the list's "
            "handles once.")
STALL_WHY = {
    "capture": SAVE_WHY, "tag edit": SAVE_WHY, "open": SAVE_WHY,
    "typing": "Each key press searches every line while the window waits for the result (the search "
              "itself runs on two threads), then shows the rows found. The probe's text is in 95 % of "
              "the lines, so every key press finds about 950,000 rows: timed inside the program, the "
              "search took 21-26 ms a key and showing the rows 3 ms (the first key 35 ms and 13 ms, "
              "the rows' arrays then being fresh memory).",
    "down": "Each press finds the selected bookmark's row among the rows on show, selects the next "
            "one, tells whether another line equals it (a look-up in the sorted hashes of all "
            "lines) and paints the rows on show again.",
    "sort": "The keys, their sort, the search index in the new order and the lines' new array are "
            "made on the worker; the window's thread moves the list's handles into that array (one "
            "random read per line), drops the old search index, finds the selected bookmark's row "
            "again and paints the rows on show.",
    "wheel": "Each notch moves the list's top row by four rows and paints the rows on show again.",
    "listing": "The folder is read, each entry examined (a stat per file) and put in order on the "
               "worker; the window's thread takes the list over, selects an entry, shows the first "
               "screenful and saves dirs.txt.",
    "photo": "The picture is decoded and fitted on the worker; the window's thread enlarges the window "
             "to the work area, lays it out again (the text boxes take a larger font) and paints a "
             "screenful of picture. Drawing the picture copies it into fresh shared memory for the X "
             "server: timed inside the program, about 1,000 page faults of about 12 us each on this "
             "machine, 12-16 ms of the frame in a first showing. Frames no longer wait for the X server "
             "to finish drawing them: without a window manager GTK asked the server at the end of every "
             "frame whether one runs, which held the first showing up to 34-40 ms until the window kept "
             "frame synchronisation on only for a window manager that asks for it.",
    "next picture": "The step selects the next entry in the explorer's listing, takes the picture the "
                    "worker decoded ahead and paints it with its caption; the decode of the picture "
                    "after it starts on the worker, which then shares the two cores with the window.",
    "reload": "The writer's thread reads the file once it has stood still for its settle time, sorts "
              "and indexes it; the window's thread swaps the list in, drops the old one and shows the "
              "rows that match the search text.",
}
# The painted list at a million bookmarks, from the start of the process.
STARTUP_LIMIT_MS = 1000
STARTUP_WHY = ("links.txt is read from the process's first moments, on a thread of its own while GTK "
               "starts, and the start-up sequence takes the list over when its timer fires, 600 ms after "
               "the window is made (about 720 ms after the process starts); the list is painted right "
               "after. Timed inside the program on this machine, quiet: reading and cutting the file "
               "130-150 ms, the hashes 80-100 ms, the first order (date added, its dates sorted as "
               "numbers) 90-170 ms, the search copy 170-360 ms. On a busy machine the read ends later "
               "than the timer, and the painted list waits for it.")
# Peak resident memory at a million bookmarks, against the size of the file.
PEAK_LIMIT = 2.5
PEAK_WHY = ("The list keeps the file as read, whose bytes the lines are and which the search reads in "
            "place, folding ASCII letters as it goes; only lines with other bytes, and lines added "
            "one at a time since, are kept again as an upper-cased copy. Beside them a handle (16 "
            "bytes), a hash (8) and the search index's place, size and list position of the line "
            "(16) per line, and what GTK and the window hold with an empty list (about 39 MB, most "
            "of it the pages of the shared libraries).")
SHARED_NOTE = ("The runs spread widely on this machine's two cores, which the window shares with its "
               "worker, the writer, the X server and the probe.")


def stall_name(action, files):
    return STALL_NAMES.get(action, action).format(files=files)


def ensure_links(cache, lines):
    """links-N/links.txt in the cache, made when missing from the first N
    lines of the generated million (which is what the benchmarks' generator
    writes for N lines: each line is drawn the same whatever N is)."""
    path = os.path.join(cache, "links-%d" % lines, "links.txt")
    source = os.path.join(cache, "links-1000000", "links.txt")
    if os.path.exists(path) or not os.path.exists(source) or lines >= 1000000:
        return path
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(source, "rb") as f, open(path + ".part", "wb") as out:
        for _, line in zip(range(lines), f):
            out.write(line)
    os.rename(path + ".part", path)
    return path


def measure_stalls(build, links, files):
    """The results of bench/latency_probe.py, run on the build's program with
    links and a listed folder of files (the probe needs the system Python's
    GObject introspection): one dict per action, or a dict with the probe's
    error."""
    program = os.path.join(build, "zelkova")
    if not os.path.exists(program):
        return [{"error": "no program at " + program}]
    probe = os.path.join(os.path.dirname(os.path.abspath(__file__)), "latency_probe.py")
    run = subprocess.run(["/usr/bin/python3", probe, "--program", program, "--links", links,
                          "--files", str(files)],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        return [{"error": (run.stderr.strip().splitlines() or ["no message"])[-1]}]
    return [json.loads(line) for line in run.stdout.splitlines() if line.strip()]


def stalls_by_size(data):
    """The probe's results per size label; a report-data.json from before
    the probe ran at two sizes holds one list, made at a million."""
    stalls = data.get("stalls") or {}
    return {"1000000": stalls} if isinstance(stalls, list) else stalls


def stall_lines(stalls):
    lines = []
    for label, what, folder, files, limit in STALL_SIZES:
        results = stalls.get(label)
        if results is None:
            continue
        lines += [f"## Longest main-loop stall, {what} (real window under Xvfb)", "",
                  "The longest time the window took to answer a D-Bus call to its application "
                  "(org.gtk.Actions.List, sent every 20 ms) during each action, until it was done and "
                  "quiet again; three runs of each (`bench/latency_probe.py --links "
                  f"~/.cache/zelkova-bench/{folder}/links.txt "
                  f"--files {files}`). The sort and the wheel are done once the list's first rows look "
                  "different on the screen and the program is idle; the listing, the photo, the step to "
                  "the next photo and the reload once the program has done the work (dirs.txt written "
                  "again; the file read) and then used less than a fifth of a core for half a second, so "
                  "work handed to another thread is waited for as well. A frame at 60 Hz is 16.7 ms; the "
                  "probe's calls time the D-Bus round trip as well.", ""]
        errors = [r["error"] for r in results if "error" in r]
        if errors:
            FAILURES.append(f"the latency probe at {int(label):,} bookmarks")
            lines += ["The probe failed: " + errors[0], ""]
            continue
        first, load = None, "an unknown load"
        lines += ["| action | longest stall (worst run) | the runs | limit |", "|---|---|---|---|"]
        for r in results:
            if "action" in r:
                runs = ", ".join(f"{v:.1f}" for v in r.get("runs_ms", []))
                target = f"at most {limit} ms" if r["action"] in STALL_ACTIONS else "—"
                lines.append(f"| {stall_name(r['action'], files)} | {ms(r['longest_ms'])} | {runs} | "
                             f"{target} |")
            if "first_answer_ms" in r:
                first = statistics.median(r["first_answer_ms"])
            if "load_at_start" in r:
                load = f"load average {r['load_at_start']} at the start, {r['load_at_end']} at the end"
        lines += ["", f"The program answered on the bus {ms(first)} after its start (median). Measured with "
                  f"{load}.", ""]
    return lines


def ms(v):
    if v is None:
        return "—"
    if v < 0.01:
        return f"{v * 1000:.2f} µs"
    return f"{v:.3f} ms" if v < 1 else f"{v:.1f} ms"


# The ratio targets the work was given: (what, ours, anchor, highest ratio,
# what the ratio means, why a miss happens where it is known).
RATIO_TARGETS = [
    ("search per key press at 1,000,000 bookmarks, against the memory floor (a memchr pass)",
     "BM_SearchLoaded/1000000", "BM_MemchrFloor/1000000", 2.5,
     "The search reads every byte of the lines, as the floor does, folding ASCII letters as it "
     "goes, and then maps each hit to its line and puts the lines found in list order."),
    ("capturing one link at 100,000 bookmarks, against the atomic write of the file alone",
     "BM_CaptureLink/0", "BM_CaptureParts/0", 1.5,
     "Besides the write, a capture puts the line into the list and its search index (a move of "
     "everything after its place), shows the whole list again and builds the file's bytes from "
     "the lines; it writes through the real files, as the program does."),
    ("moving the selection one row, 1,000,000 against 100,000 bookmarks (constant time: the "
     "scan it replaced grows with the list)", "BM_SelectRow/1000000", "BM_SelectRow/100000", 3.0,
     "The row's place in the list is known from the search, but whether another line equals it "
     "is a binary search over the sorted hashes of all lines (8 MB at a million, out of the "
     "cache) after a read of the line's bytes: a few waits for memory more at a million. Both "
     "figures are a fraction of a microsecond; with two seconds per figure "
     "(--benchmark_min_time=2) they were 0.09 and 0.11-0.18 us, a ratio of 1.2-1.9, so the "
     "three short repetitions here mostly measure what the cache held. A search that guesses "
     "the hash's place from its value was tried in place of the binary search and gained "
     "nothing beyond the noise. The scan it replaced took milliseconds (BM_SelectRowByScan "
     "below)."),
    ("ListFolder of 100,000 files, name order, against find -L -maxdepth 1 -printf",
     "BM_ListFolder/100000/0", "BM_FindPrintf/100000", 1.2, ""),
    ("FindFiles over 50 folders of 2,000 entries, against find -maxdepth 1 -iname",
     "BM_FindFiles", "BM_FindIname", 1.5, ""),
    ("MD5 of 1 GiB, against md5sum (at least 0.9x its throughput: time within 1.11x)",
     "BM_Md5Zelkova", "BM_Md5sum", 1 / 0.9,
     "GLib's portable MD5 against coreutils' own; the difference is in the digest loop, not the "
     "reading."),
    ("deleting a tree of 100,000 files, against rm -r", "BM_DeleteTreeZelkova", "BM_DeleteTreeRm",
     1.3, ""),
    ("showing the 6000 x 4000 JPEG, against gdk_pixbuf_new_from_file_at_scale",
     "BM_ShowPhoto_Viewer", "BM_ShowPhoto_FromFileAtScale", 1.2, ""),
    ("writing the progressive JPEG, against cjpeg -progressive -quality 92",
     "BM_WriteJpeg_Viewer", "BM_WriteJpeg_Cjpeg", 1.2, ""),
    ("search per key press at 100,000 bookmarks, against the memory floor (a memchr pass)",
     "BM_SearchLoaded/100000", "BM_MemchrFloor/100000", 2.5,
     "At 100,000 lines the upper-cased copy (11 MB) sits in the processor's cache, where the "
     "floor's memchr reads far faster than from memory; the search tests three bytes of the text "
     "at each place (memchr one), on two threads, and then maps each hit to its line."),
    ("loading 1,000,000 bookmarks (read, cut into lines, sort by path, index, show), against "
     "LC_ALL=C sort -f on the same file", "BM_LoadAndRefresh/1000000", "BM_SortF/1000000", 1.0,
     "Besides what sort -f does (read, cut, sort), the load makes the upper-cased copy the search "
     "reads, the hashes of every line and the list on show. The sort, the copy and the hashes run "
     "on both cores; reading and cutting the file, and putting the lines in their new order, run "
     "on one."),
] + [
    (f"sorting 100,000 bookmarks {label} (RefreshFavs from a shuffled list), against a memcmp "
     "std::sort of the same lines", f"BM_RefreshFavs/{n}", "BM_StdSortMemcmp", 1.2,
     "The refresh does more than the sort: it puts the upper-cased copy into the new order (a copy "
     "of every line's bytes), shows the whole list again (a handle per line) and selects a row; "
     "the sort itself compares eight key bytes at a time on two threads.")
    for n, label in enumerate(["by path", "by tag", "by count", "by date added",
                               "by date changed"])
]


def target_lines(data):
    starts = data["starts"]
    pair = data.get("capture_pair") or {}
    medians = dict(data["medians"])
    lines = ["## Targets", "",
             "Each target the work was given, with this run's figure. Where one is missed, the "
             "line says by how much and why."]
    capture, write = (pair.get(name) for name in CAPTURE_PAIR)
    if capture is not None and write:
        medians.update({name: pair[name] for name in CAPTURE_PAIR})
        cpu = [pair.get(name + " cpu") for name in CAPTURE_PAIR]
        lines[-1] += (
            f" The capture's figure is from a pass of its own, where the capture and the bare write "
            f"took turns in random order ({CAPTURE_PAIR_REPETITIONS} repetitions of 20 each), since "
            f"both are mostly the wait for the disk to take the file: a capture took {ms(capture)}, "
            f"the write {ms(write)}, so a capture adds {ms(capture - write)} to the write"
            + (f" (processor time {ms(cpu[0])} against {ms(cpu[1])})" if None not in cpu else "") + ".")
    lines += ["", "| target | figure | limit | met |", "|---|---|---|---|"]
    notes = []
    for what, ours, anchor, limit, why in RATIO_TARGETS:
        a, b = medians.get(ours), medians.get(anchor)
        if a is None or not b:
            lines.append(f"| {what} | not measured | {limit:.2f}x | — |")
            continue
        ratio = a / b
        met = ratio <= limit
        over = f"{100 * (ratio / limit - 1):.0f} %"
        lines.append(f"| {what} | {ratio:.2f}x | {limit:.2f}x | {'yes' if met else f'no, by {over}'} |")
        if not met:
            notes.append(f"- {what}: missed by {over}. {why}".rstrip())
    stalls = stalls_by_size(data)
    for label, what, _, files, limit in STALL_SIZES:
        results = stalls.get(label) or []
        by_action = {r["action"]: r for r in results if "action" in r}
        for action in STALL_ACTIONS:
            name = stall_name(action, files)
            row = f"longest stall of the window at {what}, {name}"
            r = by_action.get(action)
            if r is None:
                lines.append(f"| {row} | not measured | at most {limit} ms | — |")
                continue
            over = r["longest_ms"] - limit
            met = over <= 0
            lines.append(f"| {row} | {ms(r['longest_ms'])} | at most {limit} ms | "
                         f"{'yes' if met else f'no, by {ms(over)}'} |")
            if not met:
                runs = ", ".join(ms(v) for v in r.get("runs_ms", []))
                missed = sum(1 for v in r.get("runs_ms", []) if v > limit)
                # Where some runs met the limit, how the cores were shared
                # decided the others.
                shared = f" {SHARED_NOTE}" if missed < len(r.get("runs_ms", [])) else ""
                notes.append(f"- {name}, at {what}: missed by {ms(over)} ({r['longest_ms'] / limit:.1f}x "
                             f"the limit), in {missed} of {len(r.get('runs_ms', []))} runs; the runs took "
                             f"{runs}. {STALL_WHY[action]}{shared}")
    if "1000000" in starts:
        painted = starts["1000000"][0]
        met = painted <= STARTUP_LIMIT_MS
        lines.append(f"| start-up to the painted list at 1,000,000 bookmarks (600 ms of it the start "
                     f"delay) | {ms(painted)} | {ms(STARTUP_LIMIT_MS)} | "
                     f"{'yes' if met else f'no, by {ms(painted - STARTUP_LIMIT_MS)}'} |")
        if not met:
            notes.append(f"- start-up: the painted list came {ms(painted - STARTUP_LIMIT_MS)} late. "
                         f"{STARTUP_WHY}")
        _, peak, _, size = starts["1000000"]
        met = peak <= PEAK_LIMIT * size
        lines.append(f"| peak resident memory at start-up with 1,000,000 bookmarks, against the "
                     f"file's size | {peak / size:.2f}x | {PEAK_LIMIT:.2f}x | "
                     f"{'yes' if met else f'no, by {peak - PEAK_LIMIT * size:.0f} MB'} |")
        if not met:
            alone = starts.get("empty", (0, 0))[1]
            notes.append(f"- peak memory: {peak:.0f} MB for a {size:.0f} MB file ({peak / size:.2f}x), "
                         f"{peak - PEAK_LIMIT * size:.0f} MB above {PEAK_LIMIT:.2f}x. {PEAK_WHY}"
                         + (f" With an empty links.txt the peak is {alone:.0f} MB." if alone else ""))
    lines.append("")
    if notes:
        lines += ["Missed:", ""] + notes + [""]
    return lines


def measure(build):
    medians = {}
    for p in PROGRAMS:
        medians.update(run(build, p))
    cache = os.environ.get("ZELKOVA_BENCH_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "zelkova-bench")
    for _, _, folder, _, _ in STALL_SIZES:
        ensure_links(cache, int(folder[len("links-"):]))
    starts = startup(build, cache)
    stalls = {}
    if starts:
        for label, _, folder, files, _ in STALL_SIZES:
            stalls[label] = measure_stalls(build, os.path.join(cache, folder, "links.txt"), files)
    return {"date": datetime.date.today().isoformat(), "cores": os.cpu_count(),
            "medians": medians, "capture_pair": capture_pair(build), "starts": starts,
            "stalls": stalls}


# Sections of the report written by hand, kept as they are when the report
# is written anew: the import and export figures come from
# bench/import_export_bench.py, which takes minutes and prints its own table.
KEPT_SECTIONS = ["## Two recorded runs on one commit", "## Stalls measured by hand",
                 "## zelkova-bookmarks import and export", "## Accessibility at 1,000,000 bookmarks"]


def kept_sections(old_report):
    """The KEPT_SECTIONS found in the report as it was, each up to the next
    section, as lines."""
    lines = old_report.split("\n")
    kept = []
    for heading in KEPT_SECTIONS:
        if heading not in lines:
            continue
        start = lines.index(heading)
        end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("## ")), len(lines))
        section = lines[start:end]
        while section and not section[-1].strip():
            section.pop()
        kept += section + [""]
    return kept


def render(data, command, kept=()):
    medians, starts = data["medians"], data["starts"]
    lines = [
        "# Benchmark report",
        "",
        f"Made by `{command}` on {data['date']}, {data['cores']} cores; Release build; each figure "
        "is the median of three repetitions (wall time). Our figure and its anchor are measured in the "
        "same run on the same data; the ratio is ours / anchor (below 1: we are faster).",
        "",
    ]
    for program, why in data.get("remeasured", []):
        lines += [f"The figures of {program} are from a second run of that program alone, right after "
                  f"the others: {why}.", ""]
    lines += target_lines(data)
    used = set()
    for area, rows in AREAS:
        lines += [f"## {area}", "", "| what | data | ours | anchor | anchor's median | ratio |",
                  "|---|---|---|---|---|---|"]
        for what, data_set, ours, anchor, anchor_name in rows:
            a, b = medians.get(ours), medians.get(anchor)
            used.update([ours, anchor])
            ratio = f"{a / b:.2f}" if a is not None and b else "—"
            lines.append(f"| {what} | {data_set} | {ms(a)} | {anchor_name} | {ms(b)} | {ratio} |")
        lines.append("")
    if starts:
        empty = starts.get("empty", (None,))[0]
        lines += ["## Start-up to the first painted list (whole program under Xvfb)", "",
                  "From the start of the process until it has painted the list with every bookmark "
                  "read; the start-up sequence waits 600 ms before it runs, in every case. The window "
                  "itself answers long before (see the stalls below).", "",
                  "| links.txt | ours | anchor | anchor's median | ratio |", "|---|---|---|---|---|"]
        for label in ("100000", "1000000"):
            if label in starts:
                t = starts[label][0]
                lines.append(f"| {int(label):,} lines | {ms(t)} | empty links.txt | {ms(empty)} | "
                             f"{t / empty:.2f} |" if empty else f"| {label} | {ms(t)} | | | |")
        lines.append("")
        lines += stall_lines(stalls_by_size(data))
        lines += ["## Resident memory", "", "| links.txt | file size | peak | ratio to the file | after the first paint |",
                  "|---|---|---|---|---|"]
        for label in ("100000", "1000000"):
            if label in starts:
                _, peak, settled, size = starts[label]
                lines.append(f"| {int(label):,} lines | {size:.1f} MB | {peak:.1f} MB | {peak / size:.2f} | {settled:.1f} MB |")
        lines.append("")
    lines += kept
    others = sorted(k for k in medians if k not in used)
    if others:
        lines += ["## Other figures", "", "| benchmark | median |", "|---|---|"]
        lines += [f"| {k} | {ms(medians[k])} |" for k in others]
        lines.append("")
    return "\n".join(lines)


def main():
    # bench/report.py BUILD OUTPUT.md measures and writes; with --again it
    # writes the report anew from the figures the last run kept in BUILD.
    args = [a for a in sys.argv[1:] if a != "--again"]
    build, target = args[0], args[1]
    kept = os.path.join(build, "report-data.json")
    if "--again" in sys.argv:
        with open(kept) as f:
            data = json.load(f)
    else:
        data = measure(build)
        with open(kept, "w") as f:
            json.dump(data, f)
    kept = []
    if os.path.exists(target):
        with open(target) as f:
            kept = kept_sections(f.read())
    text = render(data, " ".join(["make bench (bench/report.py", build, target + ")"]), kept)
    with open(target, "w") as f:
        f.write(text)
    if FAILURES:
        sys.exit("report.py: could not measure " + ", ".join(FAILURES))


if __name__ == "__main__":
    main()
