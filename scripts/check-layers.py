#!/usr/bin/python3
"""Checks every #include "…" of src/, tests/, bench/ and fuzz/ against the
layers of scripts/layers.txt: a file includes its own layer and layers below
it only, another library's public headers only, and nothing of a layer beside
its own. Besides: the calculation names no cell table, nothing but src/qt
uses QtConcurrent (whose pool threads would calculate at the platform's
precision), and nothing below src/qt uses Qt.

Usage: check-layers.py [SOURCE_DIR]"""

import fnmatch
import os
import re
import sys
from dataclasses import dataclass, field

CODE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
# Where a quoted include is looked for after the including file's folder:
# every target publishes src/, the tests, benchmarks and fuzz targets add
# tests/ (for support/), and torv-cli's library publishes its own folder.
INCLUDE_DIRS = ("src", "tests", "src/cli")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
TOP = 1 << 30  # the rank of bench/, fuzz/ and the tests' shared headers


@dataclass
class Layers:
    rank: dict = field(default_factory=dict)  # folder of src/ -> its rank
    public: dict = field(default_factory=dict)  # library -> patterns
    private: dict = field(default_factory=dict)  # library -> patterns
    only: dict = field(default_factory=dict)  # library -> the libraries it may include

    def library_rank(self, library):
        """The rank of a library's highest layer: where its tests stand."""
        ranks = [r for f, r in self.rank.items() if f.split("/")[0] == library]
        return max(ranks) if ranks else None


def read_layers(path):
    layers = Layers()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            word, args = words[0], words[1:]
            if word == "layer" and args:
                rank = len(set(layers.rank.values()))
                for folder in args:
                    layers.rank[folder] = rank
            elif word in ("public", "private", "only") and len(args) >= 2:
                getattr(layers, word).setdefault(args[0], []).extend(args[1:])
            else:
                sys.exit(f"{path}:{number}: not understood: {line.strip()}")
    return layers


@dataclass
class Place:
    """Where a file stands: its library (None for bench/, fuzz/ and the tests'
    shared headers), its rank, the layer folder it is in, and whether it is a
    test of its library."""
    library: object
    rank: int
    folder: object = None
    test: bool = False


def place_of(path, layers):
    """The place of a file (a path from the source folder), or the reason it
    has none."""
    parts = path.split("/")
    if parts[0] in ("bench", "fuzz") or parts[:2] == ["tests", "support"]:
        return Place(None, TOP)
    if parts[0] == "tests" and len(parts) > 2:
        rank = layers.library_rank(parts[1])
        if rank is None:
            return f"tests/{parts[1]} mirrors no library of scripts/layers.txt"
        return Place(parts[1], rank, test=True)
    if parts[0] == "src" and len(parts) > 2:
        inside = "/".join(parts[1:-1])
        folders = [f for f in layers.rank if inside == f or inside.startswith(f + "/")]
        if folders:
            folder = max(folders, key=len)
            return Place(parts[1], layers.rank[folder], folder)
        return f"src/{inside} is in no layer of scripts/layers.txt"
    return f"{path} is in no layer of scripts/layers.txt"


def resolve(including, name):
    """The file a quoted include names, as the compiler finds it, or None."""
    for folder in (os.path.dirname(including),) + INCLUDE_DIRS:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def is_public(path, layers):
    """Whether another library may include a header of src/."""
    parts = path.split("/")
    if parts[0] != "src":
        return True
    inside = "/".join(parts[2:])
    public = layers.public.get(parts[1])
    if public is not None and not any(fnmatch.fnmatch(inside, p) for p in public):
        return False
    return not any(fnmatch.fnmatch(inside, p) for p in layers.private.get(parts[1], []))


def quoted_includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            match = QUOTED_INCLUDE.match(line)
            if match:
                yield match.group(1)


def layer_name(place):
    if place.library is None:
        return "the tests' shared headers"
    return f"the tests of {place.library}" if place.test else place.folder


def breach(place, included, found, target, layers):
    """Why a file at `place` may not include `included`, found at `found` in
    `target`, or None."""
    of = f"includes {included} ({layer_name(target)})"
    if found.startswith("tests/") and place.library is not None and not place.test:
        return f"{of}, which only tests may"
    if place.library is not None and target.library == place.library:
        # Inside a library only its inner layers count; its tests take all of it.
        if place.test or target.rank <= place.rank:
            return None
        return f"{of}, above {layer_name(place)}"
    if target.library is None:
        return None
    allowed = layers.only.get(place.library)
    if allowed is not None and target.library not in allowed:
        return f"{of}: src/{place.library} includes only {', '.join(allowed)}"
    if target.rank > place.rank:
        return f"{of}, above {layer_name(place)}"
    if target.rank == place.rank:
        return f"{of}, beside {layer_name(place)}"
    if not is_public(found, layers):
        return f"{of}, a header private to src/{target.library}"
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    os.chdir(root)
    layers = read_layers("scripts/layers.txt")
    files = sorted(
        os.path.join(folder, name)
        for top in ("src", "tests", "bench", "fuzz")
        for folder, _, names in os.walk(top)
        for name in names
        if name.endswith(CODE_SUFFIXES))

    failures = []
    places = {}

    def place(path):
        if path not in places:
            places[path] = place_of(path, layers)
        return places[path]

    def check(path, where, through="", seen=()):
        """Checks the includes of `path` as if the file at `where` made them;
        the includes of the tests' shared headers count for each includer."""
        for included in quoted_includes(path):
            if included.endswith(".moc") or os.path.basename(included).startswith("moc_"):
                continue  # written by moc into the build folder
            found = resolve(path, included)
            if found is None:
                failures.append(f"{path}: includes {included}, which is no file of the tree")
                continue
            target = place(found)
            if isinstance(target, str):
                continue  # reported for the file itself
            reason = breach(where, included, found, target, layers)
            if reason:
                failures.append(f"{through or path}: {reason}")
            if (found.startswith("tests/support/") and where.library is not None
                    and found not in seen):
                check(found, where, f"{through or path} (through {included})", seen + (found,))

    for path in files:
        where = place(path)
        if isinstance(where, str):
            failures.append(f"{path}: {where}")
            continue
        check(path, where)

        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        systems = [m.group(1) for m in map(SYSTEM_INCLUDE.match, text.splitlines()) if m]
        if where.library == "calc" and "CellTable" in text:
            failures.append(f"{path}: the calculation names a cell table; it takes values")
        if where.library != "qt" and any(s.startswith("QtConcurrent") for s in systems):
            failures.append(f"{path}: uses QtConcurrent outside src/qt: use qt/extended_concurrent.h")
        qt_rank = layers.rank.get("qt")
        if where.library is not None and where.rank < qt_rank and any(
                s.startswith(("Q", "qcustomplot")) for s in systems):
            failures.append(f"{path}: uses Qt below src/qt")

    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} include rule(s) broken")
        return 1
    print(f"include rules hold in {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
