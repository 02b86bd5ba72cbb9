#!/usr/bin/env python3
"""Draws the program's include graph by folder and checks that it runs one way.

Reads every `#include "..."` line of the program's sources (not the tests, benchmarks or
fuzz targets) and prints, for each layer, the layers it includes and how many times.
A file and its header count as one unit (app/AppState.h and app/AppState.cpp are
app/AppState). Exits non-zero when

  - a unit includes a unit of a higher layer (an upward include), or
  - units include each other in a circle, directly or through others.

The layers, lowest first. A unit may include units of its own layer and of lower ones.

  app-ground      process-wide state, the window-system interface, the string table
  db              the field table, records, the record list, database files
  settings        the settings files, the File commands (they keep the settings files beside
                  the database), the sort order and media setup rules, the media viewer
  exchange        import and export layouts and files
  views           the table's rows, the selection, search, the record dialogs' rules, the
                  Display setup rules (they check the columns with the exchange's layout)
  print           printing and the insurance report
  app-roof        start-up and shut-down, help library, splash steps, window fitting
  app/ui-ground   the Qt window system, dialog owner, runner, kit and input rules, help
                  windows, artwork, the command row type
  settings/ui .. print/ui   each subsystem's dialogs and command table, in the order of
                  their core folders
  app/ui-roof     the command table and dispatch, menu bar, tool bar, main window,
                  splash screen, information dialogs, main()

Every folder not named below (db, settings, ...) is one layer of that name; app/ and
app/ui/ are split into ground and roof by the lists here.

Usage: tools/include-graph.py [source root]   (default: the folder above tools/)
"""

import os
import re
import sys
from collections import defaultdict

LAYERS = [
    "app-ground",
    "db",
    "settings",
    "exchange",
    "views",
    "print",
    "app-roof",
    "app/ui-ground",
    "db/ui",
    "settings/ui",
    "exchange/ui",
    "views/ui",
    "print/ui",
    "app/ui-roof",
]

# The units of app/ that are its ground; every other unit of app/ is its roof.
APP_GROUND = {"app/AppState", "app/WindowSystem", "app/Strings"}
# The units of app/ui/ that are its ground; every other unit of app/ui/ is its roof.
APP_UI_GROUND = {
    "app/ui/QtWindowSystem",
    "app/ui/QtPrinting",
    "app/ui/CommandSpec",
    "app/ui/DialogOwner",
    "app/ui/DialogRunner",
    "app/ui/DialogKit",
    "app/ui/DialogInput",
    "app/ui/DialogSysMenuTrim",
    "app/ui/DialogTitleFit",
    "app/ui/Help",
    "app/ui/HelpViewer",
    "app/ui/Artwork",
    "app/ui/UserMessages",
}

SOURCE_FOLDERS = ["app", "db", "settings", "views", "exchange", "print"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(unit):
    folder = os.path.dirname(unit)
    if folder == "app":
        return "app-ground" if unit in APP_GROUND else "app-roof"
    if folder == "app/ui":
        return "app/ui-ground" if unit in APP_UI_GROUND else "app/ui-roof"
    return folder


def read_units(root):
    """unit -> set of units it includes, for every source file under the folders."""
    includes = defaultdict(set)
    for top in SOURCE_FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                base, ext = os.path.splitext(name)
                if ext not in (".h", ".cpp"):
                    continue
                path = os.path.join(folder, name)
                unit = os.path.relpath(os.path.join(folder, base), root)
                includes[unit]
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target, text = os.path.splitext(m.group(1))
                        if text != ".h" or not os.path.exists(os.path.join(root, m.group(1))):
                            continue  # a generated .moc, or a system-style local header
                        if target != unit:
                            includes[unit].add(target)
    return includes


def circles(graph):
    """The strongly connected parts of more than one unit (Tarjan), each sorted."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(found)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    includes = read_units(root)
    rank = {name: i for i, name in enumerate(LAYERS)}

    unknown = sorted({layer_of(u) for u in includes} - set(rank))
    if unknown:
        print("folders without a layer (add them to LAYERS): " + ", ".join(unknown))
        return 2

    folder_edges = defaultdict(lambda: defaultdict(int))
    upward = []
    for unit in sorted(includes):
        a = layer_of(unit)
        for target in sorted(includes[unit]):
            b = layer_of(target)
            if b != a:
                folder_edges[a][b] += 1
            if rank[b] > rank[a]:
                upward.append((unit, target))

    print("Layers, lowest first, each with the layers it includes (number of includes):")
    for name in LAYERS:
        units = [u for u in includes if layer_of(u) == name]
        if not units:
            continue
        targets = folder_edges.get(name, {})
        parts = []
        for t in sorted(targets, key=lambda t: rank[t]):
            mark = "  UP!" if rank[t] > rank[name] else ""
            parts.append("%s (%d)%s" % (t, targets[t], mark))
        print("  %-14s %3d units -> %s" % (name, len(units), ", ".join(parts) or "-"))

    layer_circles = circles({a: set(b) for a, b in folder_edges.items()})
    for part in layer_circles:
        print("layer circle: " + " <-> ".join(part))

    for unit, target in upward:
        print("upward include: %s (%s) includes %s (%s)"
              % (unit, layer_of(unit), target, layer_of(target)))

    unit_circles = circles(includes)
    for part in unit_circles:
        print("file circle: " + " <-> ".join(part))

    if upward or unit_circles:
        print("FAIL: %d upward includes, %d file circles" % (len(upward), len(unit_circles)))
        return 1
    print("OK: no include runs upward, and no files include each other in a circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
