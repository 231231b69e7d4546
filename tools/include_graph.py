#!/usr/bin/env python3
"""Prints the include graph between the engine's folders and reports its cycles.

Every file under src/engine/<folder>/ (sub-folders count as their top folder) is read for
`#include "engine/<other>/..."` lines; each folder -> other pair is printed once with the number
of includes behind it. Then every cycle (a group of folders that reach each other) is listed.

Exit status: 0 without cycles through engine/app, 1 when some cycle passes through it, 2 when the
source folder can't be read. Run from anywhere:  tools/include_graph.py [--root DIR]
"""

import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*"engine/([^/"]+)/')


def folder_of(engine_dir, path):
    rel = os.path.relpath(path, engine_dir)
    parts = rel.split(os.sep)
    return parts[0] if len(parts) > 1 else None


def read_edges(engine_dir):
    edges = defaultdict(int)
    folders = set()
    for dirpath, _, files in os.walk(engine_dir):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(dirpath, name)
            src = folder_of(engine_dir, path)
            if src is None:
                continue
            folders.add(src)
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m and m.group(1) != src:
                        edges[(src, m.group(1))] += 1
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this script's)")
    args = parser.parse_args()
    engine_dir = os.path.join(args.root, "src", "engine")
    if not os.path.isdir(engine_dir):
        print(f"include_graph: no folder {engine_dir}", file=sys.stderr)
        return 2
    folders, edges = read_edges(engine_dir)
    print("engine folder -> folder it includes (includes)")
    for (a, b), n in sorted(edges.items()):
        print(f"  {a} -> {b} ({n})")
    groups = strongly_connected(folders, edges)
    if not groups:
        print("cycles: none")
        return 0
    for g in groups:
        print("cycle: " + " <-> ".join(g))
    through_app = [g for g in groups if "app" in g]
    if through_app:
        print("include_graph: engine/app is part of a cycle", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
