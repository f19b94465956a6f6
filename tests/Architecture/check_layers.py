#!/usr/bin/env python3
"""Fails when an include in src/ runs from a room to one on its own floor or above, by the floor table
in ARCHITECTURE.md, or names a room the table does not place.

    check_layers.py PROJECT_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([A-Za-z]+)/')
ROW = re.compile(r'^\|\s*(\d+)\s*\|\s*([^|]+)\|')


def floors(architecture):
    table = {}
    with open(architecture, encoding="utf-8") as text:
        for line in text:
            row = ROW.match(line)
            if row:
                for room in row.group(2).split(","):
                    table[room.strip()] = int(row.group(1))
    return table


def main():
    project = sys.argv[1]
    table = floors(os.path.join(project, "ARCHITECTURE.md"))
    src = os.path.join(project, "src")
    faults = []
    for room in sorted(os.listdir(src)):
        folder = os.path.join(src, room)
        if not os.path.isdir(folder):
            continue
        if room not in table:
            faults.append(f"src/{room}: a room the floor table in ARCHITECTURE.md does not place")
            continue
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        target = match.group(1) if match else None
                        if target is None or target == room or target not in table:
                            continue
                        if table[target] >= table[room]:
                            faults.append(f"{os.path.relpath(path, project)}:{number}: {room} (floor {table[room]}) "
                                          f"includes {target} (floor {table[target]})")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes that run back up")
    return 1 if faults else 0


sys.exit(main())
