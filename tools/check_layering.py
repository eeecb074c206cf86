#!/usr/bin/env python3
"""Checks that the CMake target graph is the layering.

Reads a listing of targets (sources and link libraries; CMake writes it at configure time, see
velmora_write_layering_listing) and fails when a file includes, with #include "...", a file owned
by a target that the includer's target does not link, directly or through its links. It also
fails when two targets link each other, and when a target links a widget library (Qt6::Widgets,
Qt6::Charts) without linking the UI kit, so nothing below the UI kit draws.

Usage: check_layering.py <listing.json>
"""

import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def closure(name, links, seen=None):
    """Every target reachable from name through links, name included."""
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for dep in links.get(name, []):
        closure(dep, links, seen)
    return seen


def resolve(include, includer, include_dirs):
    """The file the compiler would open: beside the includer first, then the include folders."""
    for base in [os.path.dirname(includer)] + include_dirs:
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(candidate):
            return candidate
    return None


def check(listing, listing_dir):
    root = os.path.normpath(os.path.join(listing_dir, listing["root"]))
    include_dirs = [os.path.join(root, d) for d in listing["include_dirs"]]
    targets = listing["targets"]
    links = {name: t.get("links", []) for name, t in targets.items()}
    links.update(listing.get("imported", {}))
    owner = {}
    for name, t in targets.items():
        for source in t["sources"]:
            owner[os.path.normpath(os.path.join(root, source))] = name

    problems = []
    for name in sorted(targets):
        reach = closure(name, links)
        for source in sorted(targets[name]["sources"]):
            path = os.path.normpath(os.path.join(root, source))
            if not path.endswith((".h", ".cpp")):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    included = resolve(match.group(1), path, include_dirs)
                    if included is None:
                        continue  # generated or third-party header
                    where = f"{os.path.relpath(path, root)}:{number}"
                    other = owner.get(included)
                    if other is None:
                        problems.append(
                            f'{where}: #include "{match.group(1)}": '
                            f"{os.path.relpath(included, root)} belongs to no target "
                            f"(no area lists its folder)")
                    elif other not in reach:
                        problems.append(
                            f'{where}: #include "{match.group(1)}" belongs to {other}, '
                            f"which {name} does not link, directly or through its links")

    for name in sorted(targets):
        for dep in links[name]:
            if name < dep and dep in targets and name in closure(dep, links):
                problems.append(f"{name} and {dep} link each other: layers link downwards only")

    kit = listing.get("ui_kit")
    widget_libraries = set(listing.get("widget_libraries", []))
    if kit:
        for name in sorted(targets):
            reach = closure(name, links)
            drawn = sorted(reach & widget_libraries)
            if drawn and name != kit and kit not in reach:
                problems.append(
                    f"{name} links {', '.join(drawn)} but not {kit}: "
                    f"only the UI kit and the targets above it may link widget libraries")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        listing = json.load(f)
    problems = check(listing, os.path.dirname(os.path.abspath(argv[1])))
    for problem in problems:
        print(problem)
    if problems:
        print(f"layering check: {len(problems)} problem(s). Link the owning target where the "
              f"layer order in docs/architecture.md allows it, else move the file to the layer "
              f"that both may use; targets and links are in app/CMakeLists.txt")
        return 1
    print(f"layering check: {len(listing['targets'])} targets, every include is allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
