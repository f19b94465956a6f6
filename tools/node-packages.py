#!/usr/bin/env python3
"""Prints, one a line and relative to the project, the folders of the npm packages named on the
command line and of every package they load, resolved as Node resolves them from each package's
own folder. Optional and peer dependencies that npm did not install are left out.

    node-packages.py PROJECT_DIR PACKAGE...
"""
import json
import os
import sys


def resolve(project, package_dir, name):
    folder = package_dir
    while True:
        candidate = os.path.join(folder, "node_modules", name)
        if os.path.isfile(os.path.join(candidate, "package.json")):
            return candidate
        if os.path.samefile(folder, project):
            return None
        folder = os.path.dirname(folder)
        # A package inside node_modules/@scope/ looks beside its scope, not in it.
        while os.path.basename(folder) == "node_modules" or os.path.basename(folder).startswith("@"):
            folder = os.path.dirname(folder)


def main():
    project = os.path.realpath(sys.argv[1])
    wanted = [(project, name, True) for name in sys.argv[2:]]
    found = {}
    while wanted:
        origin, name, required = wanted.pop()
        folder = resolve(project, origin, name)
        if folder is None:
            if required:
                sys.exit(f"node-packages: {name} is not installed (run tools/setup.sh)")
            continue
        if folder in found:
            continue
        found[folder] = True
        with open(os.path.join(folder, "package.json"), encoding="utf-8") as manifest:
            package = json.load(manifest)
        for dependency in package.get("dependencies", {}):
            wanted.append((folder, dependency, True))
        for key in ("optionalDependencies", "peerDependencies"):
            for dependency in package.get(key, {}):
                wanted.append((folder, dependency, False))
    for folder in sorted(found):
        print(os.path.relpath(folder, project))


main()
