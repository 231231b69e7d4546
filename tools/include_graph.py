#!/usr/bin/env python3
"""Prints the include graph between the folders of each layer (src/engine, src/game) and fails on
any cycle.

Every file under src/<layer>/<folder>/ (sub-folders count as their top folder) is read for
`#include "<layer>/<other>/..."` lines; each folder -> other pair is printed once with the number
of includes behind it. Then every cycle (a group of folders that reach each other) is listed with
the includes that make it. The engine never includes the game; such an include is listed too.

Exit status: 0 when neither layer has a cycle and the engine includes nothing of the game, 1
otherwise, 2 when a source folder can't be read. Run from anywhere:
    tools/include_graph.py [--root DIR]
"""

import argparse
import os
import re
import sys
from collections import defaultdict

LAYERS = ("engine", "game")
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def include_pattern(layer):
    return re.compile(r'^\s*#\s*include\s*"' + layer + r'/([^/"]+)/')


def source_files(layer_dir):
    for dirpath, _, files in os.walk(layer_dir):
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(dirpath, name)


def folder_of(layer_dir, path):
    parts = os.path.relpath(path, layer_dir).split(os.sep)
    return parts[0] if len(parts) > 1 else None


def read_edges(layer_dir, layer):
    """Returns (folders, edges): edges maps (folder, other) to the files that include `other`."""
    pattern = include_pattern(layer)
    edges = defaultdict(list)
    folders = set()
    for path in source_files(layer_dir):
        src = folder_of(layer_dir, path)
        if src is None:
            continue
        folders.add(src)
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = pattern.match(line)
                if m and m.group(1) != src:
                    edges[(src, m.group(1))].append(os.path.relpath(path, layer_dir))
                    folders.add(m.group(1))
    return folders, edges


def strongly_connected(folders, edges):
    """Tarjan's algorithm; returns the groups of two or more folders, each sorted."""
    graph = defaultdict(list)
    for a, b in edges:
        graph[a].append(b)
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(folders):
        if v not in index:
            visit(v)
    return sorted(groups)


def report_layer(src_dir, layer):
    """Prints one layer's graph and cycles; returns the number of cycles, or None when unreadable."""
    layer_dir = os.path.join(src_dir, layer)
    if not os.path.isdir(layer_dir):
        print(f"include_graph: no folder {layer_dir}", file=sys.stderr)
        return None
    folders, edges = read_edges(layer_dir, layer)
    print(f"{layer} folder -> folder it includes (includes)")
    for (a, b), files in sorted(edges.items()):
        print(f"  {a} -> {b} ({len(files)})")
    groups = strongly_connected(folders, edges)
    if not groups:
        print(f"{layer} cycles: none")
    for g in groups:
        print(f"{layer} cycle: " + " <-> ".join(g))
        members = set(g)
        for (a, b), files in sorted(edges.items()):
            if a in members and b in members:
                for f in sorted(set(files)):
                    print(f"    {a} -> {b}: {f}")
    return len(groups)


def engine_includes_of_game(src_dir):
    pattern = re.compile(r'^\s*#\s*include\s*"game/')
    found = []
    for path in source_files(os.path.join(src_dir, "engine")):
        with open(path, encoding="utf-8", errors="replace") as f:
            if any(pattern.match(line) for line in f):
                found.append(os.path.relpath(path, src_dir))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this script's)")
    args = parser.parse_args()
    src_dir = os.path.join(args.root, "src")
    failed = False
    for layer in LAYERS:
        cycles = report_layer(src_dir, layer)
        if cycles is None:
            return 2
        failed = failed or cycles > 0
    upward = engine_includes_of_game(src_dir)
    for path in upward:
        print(f"engine includes the game: {path}")
    if failed or upward:
        print("include_graph: the folders above include each other in a cycle" if failed
              else "include_graph: the engine includes the game", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
