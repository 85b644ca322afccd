#!/usr/bin/env python3
"""Checks the shell's include lines against the dependencies written in CMake.

Usage: check_layers.py SRC_DIR FOLDER=DEP,DEP ...

A file of a shell folder may include headers of its own folder and of the
folders it depends on (directly or through them), each named with its folder;
never Qt. Prints every offending line and exits 1 when there is one.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def closure(folder, direct):
    seen, todo = set(), [folder]
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(direct.get(f, []))
    return seen


def main():
    src = Path(sys.argv[1])
    direct = {}
    for arg in sys.argv[2:]:
        folder, _, deps = arg.partition("=")
        direct[folder] = [d for d in deps.split(",") if d]
    faults = []
    for folder in direct:
        allowed = closure(folder, direct)
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".in"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(2)
                where = f"{path.relative_to(src)}:{number}: {line.strip()}"
                if name.startswith("Q") or name.startswith("qt"):
                    faults.append(f"{where}: the shell never includes Qt")
                head = name.split("/")[0]
                if match.group(1) == '"' and "/" in name and head in direct and head not in allowed:
                    faults.append(f"{where}: {folder} does not depend on {head} (src/shell.cmake)")
    for fault in faults:
        print(fault)
    print(f"{len(direct)} shell folders, {len(faults)} include faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
