#!/usr/bin/env python3
"""Builds the stock lists of data/Base/ from their UTF-8 sources in tools/data/stock/, the two
files that ship empty, and data/ReadMe.Txt from tools/data/readme.txt.

Each source holds one bot line per line (blank lines are skipped). The script refuses a line that
the program could not store or would misread: a character that Windows-1251 cannot hold, one of
the knowledge base's reserved characters, a control character, stray blanks at either end, or a
line that occurs twice in one list. The output is Windows-1251 text with CR LF after every line.

Usage: tools/data/build_stock.py [--check]   (--check compares instead of writing)
"""

import pathlib
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCES = pathlib.Path(__file__).resolve().parent / "stock"
BASE = ROOT / "data" / "Base"

# Output name (letter case as the program spells it) -> least number of lines.
LISTS = {
    "W1.Dat": 300,
    "W2.Dat": 300,
    "X.Dat": 40,
    "Povtor.Dat": 30,
    "BigString.Dat": 30,
    "CPUpvt.dat": 30,
    "AI.dat": 50,
    "Pause.Dat": 50,
    "Begin.dat": 30,
}
# Files that ship empty: the abuse records and the dialogue log grow at run time.
EMPTY = ["Collection.Dat", "Log.Quoran"]

RESERVED = set("^_;@|")

# The history text of the About box: its memo shows about fifty characters of Courier New in a
# line and does not wrap, so paragraphs are wrapped here.
README_SOURCE = pathlib.Path(__file__).resolve().parent / "readme.txt"
README = ROOT / "data" / "ReadMe.Txt"
README_WIDTH = 50


def readme():
    lines = []
    for para in README_SOURCE.read_text(encoding="utf-8").splitlines():
        lines += textwrap.wrap(para, README_WIDTH) or [""]
    return encode(lines)


def read_lines(name):
    src = SOURCES / (pathlib.Path(name).stem + ".txt")
    lines = [l.rstrip("\r\n") for l in src.read_text(encoding="utf-8").split("\n")]
    return src, [l for l in lines if l.strip()]


def check(src, lines, minimum):
    errors = []
    seen = {}
    for n, line in enumerate(lines, 1):
        where = f"{src.name}: '{line}'"
        bad = RESERVED.intersection(line)
        if bad:
            errors.append(f"{where}: reserved character {''.join(sorted(bad))}")
        if any(ord(c) < 0x20 or ord(c) == 0x7F for c in line):
            errors.append(f"{where}: control character")
        if line != line.strip():
            errors.append(f"{where}: blanks at an end")
        try:
            line.encode("cp1251")
        except UnicodeEncodeError as e:
            errors.append(f"{where}: not in Windows-1251 ({e.object[e.start:e.end]!r})")
        key = line.upper()
        if key in seen:
            errors.append(f"{where}: repeats line {seen[key]}")
        seen.setdefault(key, n)
    if len(lines) < minimum:
        errors.append(f"{src.name}: {len(lines)} lines, needs {minimum}")
    return errors


def encode(lines):
    return "".join(l + "\r\n" for l in lines).encode("cp1251")


def main():
    only_check = "--check" in sys.argv[1:]
    errors = []
    outputs = {}
    for name, minimum in LISTS.items():
        src, lines = read_lines(name)
        errors += check(src, lines, minimum)
        outputs[name] = encode(lines)
    for name in EMPTY:
        outputs[name] = b""
    outputs["../ReadMe.Txt"] = readme()
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    stale = []
    for name, data in outputs.items():
        target = BASE / name
        if only_check:
            if not target.exists() or target.read_bytes() != data:
                stale.append(name)
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        tmp = target.with_suffix(target.suffix + ".tmp")
        tmp.write_bytes(data)
        tmp.replace(target)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    for name in LISTS:
        count = outputs[name].count(b"\n")
        print(f"{name}: {count} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
