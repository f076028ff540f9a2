#!/usr/bin/env python3
"""Builds data/Base/dictionary.dat, the word-completion dictionary, from tools/data/dictionary/.

The sources are UTF-8 word lists read in file-name order, each in order of how often the words
come up in conversation, the commonest first: completion offers the first entry that fits, so
order is the whole point. Lines starting with '#' are notes; words are separated by blanks.
Every word is lower-cased, checked (Cyrillic letters with inner hyphens only) and kept at its
first occurrence. The output is Windows-1251, one word per line, CR LF after every line.

Usage: tools/data/build_dictionary.py [--check]   (--check compares instead of writing)
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCES = pathlib.Path(__file__).resolve().parent / "dictionary"
TARGET = ROOT / "data" / "Base" / "dictionary.dat"
MINIMUM = 3000

WORD = re.compile(r"^[а-яё]+(-[а-яё]+)*$")


def collect():
    words, seen, errors = [], set(), []
    for src in sorted(SOURCES.glob("*.txt")):
        for n, line in enumerate(src.read_text(encoding="utf-8").splitlines(), 1):
            if line.startswith("#"):
                continue
            for word in line.split():
                word = word.lower()
                if not WORD.match(word):
                    errors.append(f"{src.name}:{n}: '{word}' is not a Russian word")
                elif word not in seen:
                    seen.add(word)
                    words.append(word)
    if len(words) < MINIMUM:
        errors.append(f"{len(words)} words, needs {MINIMUM}")
    return words, errors


def main():
    words, errors = collect()
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    data = "".join(w + "\r\n" for w in words).encode("cp1251")
    if "--check" in sys.argv[1:]:
        if not TARGET.exists() or TARGET.read_bytes() != data:
            print(f"{TARGET} is out of date", file=sys.stderr)
            return 1
        return 0
    tmp = TARGET.with_suffix(".tmp")
    tmp.write_bytes(data)
    tmp.replace(TARGET)
    print(f"{TARGET.name}: {len(words)} words")
    return 0


if __name__ == "__main__":
    sys.exit(main())
