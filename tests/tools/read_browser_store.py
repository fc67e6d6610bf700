#!/usr/bin/env python3
"""Reads a browser's bookmark store on its own, without the program's code, for
the import tests to compare with: Firefox's places.sqlite through Python's
sqlite3 module, Chromium's Bookmarks through its json module.

  read_browser_store.py firefox PLACES     (a copy: it is opened read-only)
  read_browser_store.py chromium BOOKMARKS

Prints a JSON list of the bookmarks in the browser's order (folders depth
first, each by position), each with the store's own values: url, title,
folder (the name of the folder it is in, as stored), root (the top folder's
guid or key), tags (Firefox: its tag names, in the order of the tag folders),
added and modified (seconds since 1970, or null).
"""
import json
import sqlite3
import sys


def firefox(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    rows = db.execute(
        "SELECT b.id, b.type, b.parent, b.position, b.title, b.guid, p.url, "
        "b.dateAdded, b.lastModified, b.fk FROM moz_bookmarks b "
        "LEFT JOIN moz_places p ON p.id = b.fk").fetchall()
    by_id = {r[0]: r for r in rows}
    children = {}
    for r in rows:
        children.setdefault(r[2], []).append(r)
    for c in children.values():
        c.sort(key=lambda r: r[3])
    (tags_root,) = [r[0] for r in rows if r[5] == "tags________"]
    tags = {}
    for tag in children.get(tags_root, []):
        for entry in children.get(tag[0], []):
            tags.setdefault(entry[9], []).append(tag[4])
    out = []

    def walk(folder, top):
        for r in children.get(folder[0], []):
            if r[1] == 2 and r[0] != tags_root:
                walk(r, top or r[5])
            elif r[1] == 1:
                out.append({
                    "url": r[6], "title": r[4] or "", "folder": folder[4] or "",
                    "folder_guid": folder[5], "root": top,
                    "tags": tags.get(r[9], []),
                    "added": r[7] // 1000000 if r[7] else None,
                    "modified": r[8] // 1000000 if r[8] else None})

    (root,) = [r for r in rows if r[5] == "root________"]
    walk(root, None)
    return out


def chromium(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    out = []

    def walk(node, root):
        for c in node.get("children", []):
            if c.get("type") == "url":
                micro = int(c.get("date_added", "0") or "0")
                added = micro // 1000000 - 11644473600 if micro else None
                out.append({"url": c["url"], "title": c.get("name", ""),
                            "folder": node.get("name", ""), "folder_guid": node.get("guid"),
                            "root": root, "tags": [], "added": added, "modified": None})
            elif c.get("type") == "folder":
                walk(c, root)

    for key, node in data["roots"].items():
        if isinstance(node, dict):
            walk(node, key)
    return out


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    json.dump(firefox(path) if kind == "firefox" else chromium(path), sys.stdout,
              ensure_ascii=False)
