#!/usr/bin/env python3
"""Checks that the CMake target graph is the layering.

Reads a listing of targets (layer, sources and link libraries; CMake writes it at configure time,
see velmora_write_layering_listing) and fails when:

- a file includes, with #include "...", a file owned by a target that the includer's target does
  not link directly (a header reached only through another target's links counts as unlinked:
  the link it relies on may go away with that target's next change);
- a target declares no layer, or links a target of a higher layer;
- a target links a target of its own layer that the same-layer list does not allow, or the list
  names a link that does not exist;
- two targets link each other;
- a target links a widget library (Qt6::Widgets, Qt6::Charts) without linking the UI kit;
- with "rooms" set (app/ holds a folder per layer), a target's file lies outside its layer's
  folder, or one target's files lie in several folders of it;
- the table of targets in the architecture page (the listing's "docs") names other layers or
  links than the targets have, lacks a target or names one that does not exist.

Usage: check_layering.py <listing.json> [--fix-docs]
--fix-docs rewrites the table's layer and links columns from the listing.
"""

import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
PREFIX = "velmora_"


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


def short(name):
    return name[len(PREFIX):] if name.startswith(PREFIX) else name


def check_includes(listing, root, links):
    include_dirs = [os.path.join(root, d) for d in listing["include_dirs"]]
    targets = listing["targets"]
    owner = {}
    for name, t in targets.items():
        for source in t["sources"]:
            owner[os.path.normpath(os.path.join(root, source))] = name

    problems = []
    for name in sorted(targets):
        reach = closure(name, links)
        direct = set(links[name]) | {name}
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
                    elif other not in direct:
                        problems.append(
                            f'{where}: #include "{match.group(1)}" belongs to {other}, '
                            f"which {name} reaches only through its links: link it directly")
    return problems


def check_layers(listing, links):
    targets = listing["targets"]
    order = listing.get("layers", [])
    allowed = {}
    for name, peer in listing.get("same_layer_links", []):
        allowed.setdefault(name, set()).add(peer)
    problems = []
    rank = {}
    for name in sorted(targets):
        layer = targets[name].get("layer", "")
        if layer in order:
            rank[name] = order.index(layer)
        else:
            problems.append(
                f"{name} declares no layer of {', '.join(order)} (LAYER of its velmora_area)")
    for name in sorted(rank):
        layer = order[rank[name]]
        for dep in links[name]:
            if dep not in rank:
                continue
            if rank[dep] > rank[name]:
                problems.append(
                    f"{name} ({layer}) links {dep} ({order[rank[dep]]}), a higher layer: "
                    f"move the used files down, or the user up")
            elif rank[dep] == rank[name] and dep not in allowed.get(name, set()):
                problems.append(
                    f"{name} links {dep} within the layer {layer}, which the same-layer list "
                    f"does not allow (velmora_same_layer_links in app/CMakeLists.txt)")
    rooms = listing.get("rooms")
    for name in sorted(rank) if rooms else []:
        layer = order[rank[name]]
        inside = [s for s in targets[name]["sources"] if s.startswith(rooms + "/")]
        for source in sorted(s for s in inside if not s.startswith(f"{rooms}/{layer}/")):
            problems.append(
                f"{source} belongs to {name} ({layer}) but lies outside {rooms}/{layer}/")
        held = sorted({s.split("/")[2] for s in inside if s.startswith(f"{rooms}/{layer}/")
                       and s.count("/") >= 3})
        if len(held) > 1:
            problems.append(f"{name} holds the files of several folders of {rooms}/{layer}/ "
                            f"({', '.join(held)}): one folder per target")
    for name in sorted(allowed):
        for dep in sorted(allowed[name]):
            if dep not in links.get(name, []):
                problems.append(
                    f"the same-layer list allows {name} to link {dep}, which it does not: "
                    f"drop the entry")
    return problems


def parse_table(text, targets):
    """Rows of the targets table: (line index, cells) for each row whose second cell names a
    target in backticks."""
    rows = []
    for index, line in enumerate(text.split("\n")):
        if not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 4:
            continue
        named = re.match(r"`([^`]+)`", cells[1])
        if named and (named.group(1) in targets or named.group(1).startswith(PREFIX)):
            rows.append((index, named.group(1), cells))
    return rows


def docs_links(cell, targets):
    names = set()
    for word in cell.split(","):
        word = word.strip().strip("`").strip()
        if word:
            names.add(PREFIX + word if PREFIX + word in targets else word)
    return names


def links_cell(name, listing):
    return ", ".join(f"`{short(dep)}`" for dep in listing["targets"][name]["links"])


def check_docs(listing, root):
    path = os.path.join(root, listing["docs"])
    targets = listing["targets"]
    with open(path, encoding="utf-8") as f:
        rows = parse_table(f.read(), targets)
    docs = os.path.relpath(path, root)
    problems = []
    seen = set()
    layer = ""
    for _, name, cells in rows:
        layer = cells[0] or layer
        if name not in targets:
            problems.append(f"{docs}: the table names {name}, which is no layered target")
            continue
        seen.add(name)
        if layer != targets[name].get("layer"):
            problems.append(
                f"{docs}: the table puts {name} in the layer {layer or '(none)'}, "
                f"the build in {targets[name].get('layer') or '(none)'}")
        said = docs_links(cells[3], targets)
        real = set(targets[name]["links"])
        if said != real:
            parts = []
            if real - said:
                parts.append("the table lacks " + ", ".join(short(n) for n in sorted(real - said)))
            if said - real:
                parts.append("it names " + ", ".join(short(n) for n in sorted(said - real))
                             + ", which the target does not link")
            problems.append(f"{docs}: the links of {name} differ from the build: "
                            + "; ".join(parts))
    for name in sorted(set(targets) - seen):
        problems.append(f"{docs}: the table has no row for {name}")
    return problems


def fix_docs(listing, root):
    """Rewrites the layer and links columns; a layer is written on the first row of its run."""
    path = os.path.join(root, listing["docs"])
    targets = listing["targets"]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    previous = None
    for index, name, cells in parse_table("\n".join(lines), targets):
        if name not in targets:
            continue
        layer = targets[name].get("layer", "")
        cells[0] = layer if layer != previous else ""
        previous = layer
        cells[3] = links_cell(name, listing)
        lines[index] = "|" + "|".join(f" {c} " if c else " " for c in cells) + "|"
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def check(listing, listing_dir):
    root = os.path.normpath(os.path.join(listing_dir, listing["root"]))
    targets = listing["targets"]
    links = {name: t.get("links", []) for name, t in targets.items()}
    links.update(listing.get("imported", {}))

    problems = check_includes(listing, root, links)

    for name in sorted(targets):
        for dep in links[name]:
            if name < dep and dep in targets and name in closure(dep, links):
                problems.append(f"{name} and {dep} link each other: layers link downwards only")

    if "layers" in listing:
        problems += check_layers(listing, links)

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

    if "docs" in listing:
        problems += check_docs(listing, root)
    return problems


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1 or set(argv[1:]) - set(args) - {"--fix-docs"}:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    with open(args[0], encoding="utf-8") as f:
        listing = json.load(f)
    listing_dir = os.path.dirname(os.path.abspath(args[0]))
    if "--fix-docs" in argv:
        fix_docs(listing, os.path.normpath(os.path.join(listing_dir, listing["root"])))
    problems = check(listing, listing_dir)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layering check: {len(problems)} problem(s). Link the owning target where the "
              f"layer order in docs/architecture.md allows it, else move the file to the layer "
              f"that both may use; targets, layers and links are in app/CMakeLists.txt")
        return 1
    print(f"layering check: {len(listing['targets'])} targets, every include is allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
