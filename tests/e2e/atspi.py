#!/usr/bin/python3
# Reads the program's windows through the accessibility interface (AT-SPI), for end-to-end
# scripts that check what the user sees:
#   atspi.py text TITLE [SECONDS]
#       the texts of a message box or dialog: every label's text, one a line, in the window's
#       own order, then "buttons:" and the names of its push buttons
#   atspi.py where TITLE ROLE NAME [SECONDS]
#       "X Y", the screen position of the middle of the first object of that role ("radio
#       button", "push button" ...) and name, for a mouse click; a NAME of "#N" stands for
#       the N-th object of that role (the tool bar's buttons have no names)
#   atspi.py count TITLE ROLE N [SECONDS]
#       waits until the window holds exactly N objects of that role ("list item": the
#       record table's rows), then prints N
#   atspi.py dump TITLE
#       every object of the window: role, name, text
# TITLE is the window's whole title. Waits up to SECONDS (default 5) for the window (and the
# object); exits 1 when there is none. The program must run with
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on a session bus that carries the accessibility bus.
import sys
import time

import pyatspi


def text_of(obj):
    try:
        return obj.queryText().getText(0, -1)
    except Exception:
        return obj.name or ""


def objects(obj, depth=0):
    if obj is None or depth > 30:
        return
    yield obj
    for i in range(obj.childCount):
        yield from objects(obj.getChildAtIndex(i), depth + 1)


def windows(title):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for window in app:
            if window is not None and (window.name or "") == title:
                yield window


def texts(title):
    for window in windows(title):
        labels, buttons = [], []
        for obj in objects(window):
            role = obj.getRole()
            if role == pyatspi.ROLE_LABEL and text_of(obj):
                labels.append(text_of(obj))
            elif role == pyatspi.ROLE_PUSH_BUTTON:
                buttons.append(obj.name or "")
        if labels:
            return labels + ["buttons: " + " ".join(buttons)]
    return None


def where(title, role, name):
    for window in windows(title):
        count = 0
        for obj in objects(window):
            if obj.getRoleName() != role:
                continue
            count += 1
            if (obj.name or "") == name or name == "#%d" % count:
                box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if box.width > 0 and box.height > 0:
                    return ["%d %d" % (box.x + box.width // 2, box.y + box.height // 2)]
    return None


def count(title, role, n):
    for window in windows(title):
        if sum(1 for obj in objects(window) if obj.getRoleName() == role) == int(n):
            return [n]
    return None


def dump(title):
    out = []
    for window in windows(title):
        for obj in objects(window):
            out.append("%s\t%s\t%s" % (obj.getRoleName(), obj.name or "", text_of(obj)))
    return out or None


def main(argv):
    modes = {"text": (texts, 1), "where": (where, 3), "count": (count, 3), "dump": (dump, 1)}
    if len(argv) < 2 or argv[1] not in modes or len(argv) - 2 not in (modes[argv[1]][1],
                                                                       modes[argv[1]][1] + 1):
        print("usage: atspi.py text|where|count|dump TITLE ...", file=sys.stderr)
        return 2
    read, nargs = modes[argv[1]]
    args = argv[2:2 + nargs]
    seconds = float(argv[2 + nargs]) if len(argv) > 2 + nargs else 5
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = read(*args)
        except Exception:
            found = None  # a window came or went during the walk
        if found or time.monotonic() >= deadline:
            break
        time.sleep(0.2)
    if not found:
        return 1
    print("\n".join(found).replace("\r", ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
