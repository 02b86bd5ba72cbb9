#!/usr/bin/python3
# Walks one open window with Tab as a screen reader user does, and reads it through the
# accessibility interface (AT-SPI):
#   a11y-walk.py TITLE [SECONDS]
# waits up to SECONDS (default 10) for the window whose whole title is TITLE and for the
# keyboard focus in it, then presses Tab (xdotool) until the focus comes back to where it
# started. Prints one line a Tab stop, "TITLE<tab>role<tab>name", and a last line
# "TITLE<tab>N stops<tab>M controls<tab>F faults". Exits 1 when it finds a fault, each
# printed on standard error:
#   - a control that Tab can reach (focusable, showing) without a name, or whose name is
#     only a number;
#   - a Tab order that comes to a stop twice before the round ends, or never reaches one;
#   - a window that opens with the focus anywhere but on its first control (the top-most,
#     and of those beside it the left-most).
# The buttons of a radio group are one stop (Tab enters the group on its checked button);
# the items of a list and the parts of a combo box are not stops of their own.
import re
import subprocess
import sys
import time

import pyatspi

from atspi import objects, windows

NOT_STOPS = {"label", "list item", "scroll bar", "filler", "panel", "frame", "dialog"}
NUMBER = re.compile(r"^[\s\d.,:+-]*\d[\s\d.,:+-]*$")


def has(obj, state):
    return obj.getState().contains(state)


def place(obj):
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def stop_of(obj):
    """The stop an object belongs to: a radio button's group, else the object itself."""
    if obj.getRoleName() == "radio button" and obj.parent is not None:
        return obj.parent
    return obj


def key(obj):
    return (obj.getRoleName(), obj.name or "", place(obj))


def described(obj):
    return "%s '%s'" % (obj.getRoleName(), obj.name or "")


def controls(window):
    """The focusable, showing objects a reader can land on, outside lists and combo boxes."""
    out = []

    def walk(obj, depth):
        if obj is None or depth > 40:
            return
        role = obj.getRoleName()
        if obj is not window and has(obj, pyatspi.STATE_FOCUSABLE) and \
                has(obj, pyatspi.STATE_SHOWING) and role not in NOT_STOPS:
            out.append(obj)
        if role in ("combo box", "list", "table", "tree"):
            return  # its items and parts are read with it
        for i in range(obj.childCount):
            walk(obj.getChildAtIndex(i), depth + 1)

    walk(window, 0)
    return out


def focused(window):
    # A box of buttons may say it has the focus along with its button: the button counts. A
    # list's current row keeps saying it has the focus after the list has lost it, so a row
    # counts only when nothing else has the focus.
    rows = ("table cell", "list item", "tree item")
    row = None
    for obj in objects(window):
        if has(obj, pyatspi.STATE_FOCUSED) and has(obj, pyatspi.STATE_FOCUSABLE) and \
                obj is not window:
            if obj.getRoleName() in rows:
                row = row or obj
                continue
            # A combo box's line edit has the focus for its box.
            parent = obj.parent
            if parent is not None and parent.getRoleName() == "combo box":
                return parent
            return obj
    return row


def the_window(title, seconds):
    deadline = time.monotonic() + seconds
    while True:
        try:
            for window in windows(title):
                if focused(window) is not None:
                    return window
        except Exception:
            pass  # a window came or went during the walk
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.2)


def focus_change(window, before, seconds):
    """The focused object once it is no longer `before` (by key), or `before` after SECONDS."""
    deadline = time.monotonic() + seconds
    while True:
        now = focused(window)
        if now is not None and key(now) != before:
            return now
        if time.monotonic() >= deadline:
            return now
        time.sleep(0.05)


def first_in_reading(stops):
    top = min(stops, key=lambda s: place(s)[1])
    tx, ty, tw, th = place(top)
    beside = [s for s in stops if place(s)[1] <= ty + th - 1 and place(s)[1] + place(s)[3] - 1 >= ty]
    return min(beside, key=lambda s: place(s)[0])


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: a11y-walk.py TITLE [SECONDS]", file=sys.stderr)
        return 2
    title = argv[1]
    window = the_window(title, float(argv[2]) if len(argv) > 2 else 10)
    if window is None:
        print("%s: no such window with the keyboard focus" % title, file=sys.stderr)
        return 1
    faults = []
    found = controls(window)
    for obj in found:
        name = (obj.name or "").strip()
        if not name:
            faults.append("%s at %s has no name" % (obj.getRoleName(), place(obj)[:2]))
        elif NUMBER.match(name):
            faults.append("%s is called only by a number" % described(obj))

    expected = {}
    for obj in found:
        if has(obj, pyatspi.STATE_ENABLED):
            s = stop_of(obj)
            expected.setdefault(key(s), s)
    start = focused(window)
    order = [stop_of(start)]
    at = start
    for _ in range(len(expected) + 2):
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab"], check=False)
        nxt = focus_change(window, key(at), 1.0 if len(expected) == 1 else 3.0)
        if nxt is None:
            faults.append("Tab takes the focus out of the window from %s" % described(at))
            break
        if key(nxt) == key(at):
            if len(expected) != 1:
                faults.append("Tab stays on %s" % described(at))
            break
        s = stop_of(nxt)
        if key(s) == key(order[0]):
            break
        if any(key(s) == key(o) for o in order):
            faults.append("Tab comes to %s twice before the round ends" % described(s))
            break
        order.append(s)
        at = nxt
    seen = {key(o) for o in order}
    for k, s in expected.items():
        if k not in seen:
            faults.append("Tab never reaches %s" % described(s))
    for o in order:
        if key(o) not in expected:
            faults.append("Tab reaches %s, which is hidden or disabled" % described(o))
    if expected:
        first = first_in_reading(list(expected.values()))
        if key(first) != key(order[0]):
            faults.append("it opens with the focus on %s, not on %s" %
                          (described(order[0]), described(first)))

    for o in order:
        print("%s\t%s\t%s" % (title, o.getRoleName(), o.name or ""))
    print("%s\t%d stops\t%d controls\t%d faults" % (title, len(order), len(found), len(faults)))
    for f in faults:
        print("%s: %s" % (title, f), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
