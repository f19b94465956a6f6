#!/usr/bin/env python3
"""Fails when an include in src/ runs from a room to one on its own floor or above, by the floor table
in ARCHITECTURE.md, or names a room the table does not place; and when an include in src/Engines/ runs
from a folder to one on a floor above it, by the engines' floor table, or names a folder that table
does not place.

    check_layers.py PROJECT_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([A-Za-z]+)/(?:([A-Za-z]+)/)?')
ROW = re.compile(r'^\|\s*(\d+)\s*\|\s*([^|]+)\|')


def floor_tables(architecture):
    """The rows of each section's floor table, by the section's heading."""
    tables = {}
    section = None
    with open(architecture, encoding="utf-8") as text:
        for line in text:
            if line.startswith("## "):
                section = line[3:].strip()
                continue
            row = ROW.match(line)
            if row and section:
                for name in row.group(2).split(","):
                    tables.setdefault(section, {})[name.strip()] = int(row.group(1))
    return tables


def sources(folder):
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(root, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def main():
    project = sys.argv[1]
    tables = floor_tables(os.path.join(project, "ARCHITECTURE.md"))
    rooms = tables.get("Rooms, from the bottom up", {})
    engines = tables.get("The engines", {})
    src = os.path.join(project, "src")
    faults = []
    if not rooms or not engines:
        faults.append("ARCHITECTURE.md: the rooms' or the engines' floor table is missing")
    for room in sorted(os.listdir(src)):
        folder = os.path.join(src, room)
        if not os.path.isdir(folder):
            continue
        if room not in rooms:
            faults.append(f"src/{room}: a room the floor table in ARCHITECTURE.md does not place")
            continue
        for path in sources(folder):
            where = os.path.relpath(path, project)
            own = os.path.relpath(path, folder).split(os.sep)[0] if room == "Engines" else None
            for number, target, inner in includes(path):
                if target in rooms and target != room and rooms[target] >= rooms[room]:
                    faults.append(f"{where}:{number}: {room} (floor {rooms[room]}) "
                                  f"includes {target} (floor {rooms[target]})")
                if own is None or target != "Engines" or inner is None or inner == own:
                    continue
                if inner not in engines:
                    faults.append(f"{where}:{number}: includes Engines/{inner}, a folder the engines' table does not place")
                elif own in engines and engines[inner] > engines[own]:
                    faults.append(f"{where}:{number}: Engines/{own} (floor {engines[own]}) "
                                  f"includes Engines/{inner} (floor {engines[inner]})")
    engines_folder = os.path.join(src, "Engines")
    for folder in sorted(os.listdir(engines_folder)):
        if os.path.isdir(os.path.join(engines_folder, folder)) and folder not in engines:
            faults.append(f"src/Engines/{folder}: a folder the engines' floor table in ARCHITECTURE.md does not place")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes that run back up")
    return 1 if faults else 0


sys.exit(main())
