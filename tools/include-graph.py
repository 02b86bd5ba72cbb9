#!/usr/bin/env python3
"""Draws the program's include graph by folder and checks that it runs one way.

Reads every `#include "..."` line of the program's sources (not the tests, benchmarks or
fuzz targets) and prints, for each layer, the layers it includes and how many times.
A file and its header count as one unit (doc/Document.h and doc/Document.cpp are
doc/Document). Exits non-zero when

  - a unit includes a unit of a higher layer (an upward include),
  - units include each other in a circle, directly or through others, or
  - a source folder is not a layer.

The layers are the folders that cmake/Layers.cmake lists in TAVIMO_LAYERS, lowest first: the
order the build gives its libraries, each linking only those below. A unit may include units
of its own folder and of lower ones.

Usage: tools/include-graph.py [source root]   (default: the folder above tools/)
The root's own cmake/Layers.cmake is read, or the one beside this script when it has none.
"""

import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
HERE = os.path.dirname(os.path.abspath(__file__))


def read_layers(root):
    """The folders of TAVIMO_LAYERS, lowest first."""
    path = os.path.join(root, "cmake", "Layers.cmake")
    if not os.path.exists(path):
        path = os.path.join(HERE, "..", "cmake", "Layers.cmake")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"set\(TAVIMO_LAYERS\s+([^)]*)\)", text)
    if not m:
        raise SystemExit("no TAVIMO_LAYERS in " + path)
    return m.group(1).split()


def layer_of(unit):
    return os.path.dirname(unit)


def read_units(root, layers):
    """unit -> set of units it includes, for every source file under the layers' folders."""
    includes = defaultdict(set)
    tops = sorted({layer.split("/")[0] for layer in layers})
    for top in tops:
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
    layers = read_layers(root)
    includes = read_units(root, layers)
    rank = {name: i for i, name in enumerate(layers)}

    unknown = sorted({layer_of(u) for u in includes} - set(rank))
    if unknown:
        print("folders that are no layer (add them to cmake/Layers.cmake): " + ", ".join(unknown))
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
    for name in layers:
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
