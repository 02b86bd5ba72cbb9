#!/usr/bin/python3
# Prints what the accessibility interface shows of the running programs' windows, one line an
# object: the window's title, a tab, the object's role, a tab, its name and text.
#   a11y-text.py [--title REGEX] [--contains TEXT] [--wait SECONDS] [--extents]
# With --title only the windows whose whole title matches are read; with --contains only the
# objects whose name or text holds TEXT are printed, and the walk is repeated until one is
# found or SECONDS have passed. With --extents each line ends in a tab and the object's
# "x y width height" on the screen. Exits 1 when nothing was printed.
import argparse
import re
import time

import pyatspi


def text_of(obj):
    try:
        return obj.queryText().getText(0, -1)
    except Exception:
        return ""


def extents_of(obj):
    try:
        e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return f"{e.x} {e.y} {e.width} {e.height}"
    except Exception:
        return ""


def walk(obj, window, depth, out):
    if obj is None or depth > 40:
        return
    shown = " ".join(s for s in (obj.name or "", text_of(obj)) if s)
    out.append((window, obj.getRoleName(), shown, obj))
    for i in range(obj.childCount):
        walk(obj.getChildAtIndex(i), window, depth + 1, out)


def lines(title):
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for window in app:
            if window is None:
                continue
            name = window.name or ""
            if title is None or re.fullmatch(title, name):
                walk(window, name, 0, out)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--title")
    parser.add_argument("--contains")
    parser.add_argument("--wait", type=float, default=0)
    parser.add_argument("--extents", action="store_true")
    args = parser.parse_args()
    deadline = time.monotonic() + args.wait
    while True:
        try:
            found = [l for l in lines(args.title) if args.contains is None or args.contains in l[2]]
        except Exception:
            found = []  # a window closed during the walk
        if found or time.monotonic() >= deadline:
            break
        time.sleep(0.2)
    for window, role, shown, obj in found:
        line = f"{window}\t{role}\t{shown}".replace("\n", "\\n")
        print(line + ("\t" + extents_of(obj) if args.extents else ""))
    return 0 if found else 1


raise SystemExit(main())
