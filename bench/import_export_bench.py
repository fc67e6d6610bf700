#!/usr/bin/env python3
"""zelkova-bookmarks import and export at 100,000 and 1,000,000 links, beside
buku's import and export of the same files on a private HOME (when buku is
installed). Prints a Markdown table: wall time and peak memory of each run.

    bench/import_export_bench.py BUILD_FOLDER [--sizes 100000,1000000]
                                 [--no-buku] [--buku-timeout 900]

The exports are generated once into $ZELKOVA_BENCH_CACHE (default
~/.cache/zelkova-bench): folders of 1,000 links, each link with a title,
ADD_DATE, LAST_MODIFIED and two TAGS words, as a browser writes them.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time


def cache_folder():
    folder = os.environ.get("ZELKOVA_BENCH_CACHE") or os.path.expanduser("~/.cache/zelkova-bench")
    os.makedirs(folder, exist_ok=True)
    return folder


def export_file(n):
    path = os.path.join(cache_folder(), f"bookmarks-export-{n}.html")
    if os.path.exists(path):
        return path
    rng = random.Random(n)
    tmp = path + ".part"
    with open(tmp, "w") as f:
        f.write('<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'
                '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">\n'
                '<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n')
        per = 1000
        for folder in range((n + per - 1) // per):
            f.write(f'    <DT><H3 ADD_DATE="1600000000">Folder {folder}</H3>\n    <DL><p>\n')
            for k in range(folder * per, min(n, (folder + 1) * per)):
                f.write(f'        <DT><A HREF="https://site{k % 5000}.example/page/{k}'
                        f'?q={rng.randint(0, 10**9)}" ADD_DATE="{1500000000 + k}" '
                        f'LAST_MODIFIED="{1500000000 + k}" TAGS="tag{k % 97},word{k % 13}">'
                        f'Page number {k} about things</A>\n')
            f.write('    </DL><p>\n')
        f.write('</DL><p>\n')
    os.replace(tmp, path)
    return path


def run(argv, env=None, timeout=None):
    """Wall seconds and peak resident MB of one run, or None when it failed or
    ran out of time."""
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    deadline = start + timeout if timeout else None
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if deadline and time.monotonic() > deadline:
            proc.kill()
            os.wait4(proc.pid, 0)
            return None
        time.sleep(0.02)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.stderr.write(f"failed: {' '.join(argv)}\n{proc.stderr.read().decode()}\n")
        return None
    return wall, usage.ru_maxrss / 1024


def cell(result):
    if result is None:
        return "did not finish"
    wall, mb = result
    return f"{wall:.2f} s, {mb:.0f} MB"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--sizes", default="100000,1000000")
    parser.add_argument("--no-buku", action="store_true")
    parser.add_argument("--buku-timeout", type=float, default=900)
    args = parser.parse_args()
    tool = os.path.join(args.build, "zelkova-bookmarks")
    buku = None if args.no_buku else shutil.which("buku")

    rows = []
    buku_gave_up_at = None  # buku is not tried on more links than it managed
    for n in sorted(int(s) for s in args.sizes.split(",")):
        html = export_file(n)
        size_mb = os.path.getsize(html) / 1e6
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, "program") + "/"
            os.mkdir(folder)
            first = run([tool, "--dir", folder, "import", html])
            again = run([tool, "--dir", folder, "import", html])
            out = os.path.join(work, "out.html")
            exported = run([tool, "--dir", folder, "export", out])
            rows.append((f"{n:,}", f"{size_mb:.0f} MB", "zelkova-bookmarks", cell(first),
                         cell(again), cell(exported)))
            if buku and buku_gave_up_at:
                rows.append((f"{n:,}", f"{size_mb:.0f} MB", "buku",
                             f"not tried (did not finish {buku_gave_up_at:,})", "", ""))
            elif buku:
                home = os.path.join(work, "home")
                os.makedirs(home)
                env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
                imported = run([buku, "--nostdin", "--tacit", "-i", html], env=env,
                               timeout=args.buku_timeout)
                bexport = None
                if not imported:
                    buku_gave_up_at = n
                else:
                    bexport = run([buku, "--nostdin", "--tacit", "-e",
                                   os.path.join(work, "buku.html")], env=env,
                                  timeout=args.buku_timeout)
                rows.append((f"{n:,}", f"{size_mb:.0f} MB", "buku", cell(imported), "",
                             cell(bexport)))

    print("| links | file | program | import into an empty list | same import again | export |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    main()
