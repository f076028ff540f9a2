#!/usr/bin/env python3
"""Build data/Base/Words.Dat from the topic sources in tools/data/words/.

The sources are UTF-8 text in the very line form of Words.Dat:

    KEY^reply;reply|delayed part;...        a main line
    _KEY^reply;...                           a branch line of depth 1 (one '_' per level)
    ПОКА.^Пока!;До встречи!;@                a farewell: the exit mark closes the program

Lines that start with '#' are comments and empty lines only separate groups; neither goes into the
base. Files named NN_topic.txt are joined in the order of their numbers, so the order of the files
and of the lines inside them is the search order: the first key found in the user's line answers.

The script checks the grammar, replays the program's matching rules on the typical input of every
main line (and on the dialogues of probes.txt) to find keys that catch lines meant for others,
prints statistics and writes the base in Windows-1251 with CR LF line ends.

    build_words.py            check, report, write data/Base/Words.Dat
    build_words.py --check    check and report only (exit status 1 on an error, or when
                              data/Base/Words.Dat is not what the sources build)
    build_words.py --talk     check, then answer lines from stdin as the base would
    build_words.py --trace    print, for lines from stdin, the key that answers each one, in the
                              form of probes.txt (an empty line starts a new dialogue)
    build_words.py --engine build/chat/kvelar-chat
                              also hold the dialogues of probes.txt with the program itself (on a
                              copy of data/) and check that each reply comes from the expected line
"""

from __future__ import annotations

import argparse
import random
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from functools import lru_cache
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SOURCES = ROOT / "tools" / "data" / "words"
PROBES = SOURCES / "probes.txt"
GROUPS = SOURCES / "groups.txt"
DISTRESS_PROBES = SOURCES / "distress_probes.txt"
DICTIONARY = ROOT / "tools" / "data" / "dictionary"
STOCK = ROOT / "tools" / "data" / "stock"
WORD_FORMS = ROOT / "tools" / "data" / "wordforms.txt"
HUNSPELL = Path("/usr/share/hunspell/ru_RU")  # the system's Russian dictionary, without .dic/.aff
TARGET = ROOT / "data" / "Base" / "Words.Dat"

HEADER = "Kvelar: фразы и ответы"

RESERVED = "^_;@|"
END_MARKS = ".!?"

# Keys of farewell phrases: the only keys allowed to carry the exit mark. Each is a whole phrase, so
# a line only closes the program when the user really says goodbye; lines that end in such a phrase
# without saying goodbye («Подожди до встречи.», «Я не иду спать.») are caught by guard lines written
# above the farewells. «БЫВАЙ.» is not among them (it is found in «НЕ ЗАБЫВАЙ.»), nor «ДО ЗАВТРА.»
# («Отложим это до завтра.»).
FAREWELLS = {
    "ПОКА.", "ПОКА!", "ПОКА-ПОКА.", "ПОКА-ПОКА!", "ДО СВИДАНИЯ.", "ДО СВИДАНИЯ!",
    "ДО ВСТРЕЧИ.", "ДО ВСТРЕЧИ!", "ПРОЩАЙ.", "ПРОЩАЙ!",
    "СПОКОЙНОЙ НОЧИ.", "СПОКОЙНОЙ НОЧИ!", "ДОБРОЙ НОЧИ.", "ДОБРОЙ НОЧИ!",
    "СЛАДКИХ СНОВ.", "СЛАДКИХ СНОВ!", "ВСЕГО ДОБРОГО.", "ВСЕГО ДОБРОГО!",
    "ВСЕГО ХОРОШЕГО.", "ВСЕГО ХОРОШЕГО!", "УВИДИМСЯ.", "УВИДИМСЯ!", "ПОКЕДА.", "ПОКЕДА!",
    "ЧАО.", "ЧАО!", "ДО СКОРОГО.", "ДО СКОРОГО!", "Я УХОЖУ.", "Я УХОЖУ!",
    "ИДУ СПАТЬ.", "ИДУ СПАТЬ!", "МНЕ ПОРА СПАТЬ.", "МНЕ ПОРА СПАТЬ!",
    # «пока» after a word that keeps it a goodbye; after any other word it means "yet"
    "НУ ПОКА.", "ЛАДНО ПОКА.", "ВСЁ ПОКА.", "ВСЕ ПОКА.", "ОК ПОКА.", "ОКЕЙ ПОКА.", "ЛАН ПОКА.",
    "ДАВАЙ ПОКА.", "СПАСИБО ПОКА.", "ВСЕМ ПОКА.", "ТОГДА ПОКА.", "ПОКА ПОКА.",
    "ПОРА ПОКА.", "ПОШЕЛ ПОКА.", "ПОШЁЛ ПОКА.", "ПОШЛА ПОКА.", "БЕГУ ПОКА.", "НОЧИ ПОКА.",
    "ЗАВТРА ПОКА.", "ДРУГ ПОКА.", "БОТ ПОКА.", "БОТИК ПОКА.", "ДО СВЯЗИ.", "ДО СВЯЗИ!", "ПОКА).", "ПОКА)).", "ПАКА.", "ПАКА!", "АХАХ ПОКА.", "ЛОЛ ПОКА.",
    "ДО СВИДАНЬЯ.", "ДО СВИДАНЬЯ!", "ПОКЕДОВА.", "ПОКЕДОВА!", "ПАКЕДА.", "ПАКЕДА!", "ПОКАСИКИ.", "ПОКАСИКИ!",
    "ББ.", "ББ!", "БЫВАЙ.", "БЫВАЙ!", "СПОКИ.", "СПОКИ!", "Я УШЛА.", "Я УШЛА!", "Я УШЕЛ.", "Я УШЕЛ!",
    "Я УШЁЛ.", "Я УШЁЛ!", "ДО ЗАВТРА.", "ДО ЗАВТРА!", "ПОКА БОТ.", "ПОКА БОТ!", "ПОКА БОТИК.",
    "ВСЁ Я УШЛА.", "ВСЕ Я УШЛА.", "ВСЁ Я УШЕЛ.", "ВСЕ Я УШЕЛ.", "ВСЁ Я УШЁЛ.", "ВСЕ Я УШЁЛ.",
    "ЛАДНО Я УШЛА.", "ЛАДНО Я УШЕЛ.", "ЛАДНО Я УШЁЛ.", "НУ ВСЁ ДО ЗАВТРА.", "ТОГДА ДО ЗАВТРА.",
    "ЛАДНО ДО ЗАВТРА.", "НУ ДО ЗАВТРА.", "ВСЁ ДО ЗАВТРА.", "ВСЕ ДО ЗАВТРА.",
}

# Lines that use a farewell word in another sense («пока» = "yet", «увидимся» in a question): none
# of them may close the program.
NOT_GOODBYES = [
    "нет пока", "всё хорошо пока", "все хорошо пока", "ничего не решил пока", "не знаю пока",
    "ничего пока", "я не работаю пока", "рано пока", "жду пока", "а когда увидимся",
    "когда увидимся", "где увидимся", "если увидимся", "увидимся ли мы завтра?", "пока не знаю",
    "я пока дома", "ещё не пора спать", "я не иду спать", "я никуда не ухожу", "нет, пока нет",
    "не решила пока", "всё нормально пока", "не думал пока", "у меня всё тихо пока",
    "не забывай", "не забывай меня", "он накричал и я ушла", "потом я ушёл", "моя подруга ушла",
    "отложим до завтра", "это подождёт до завтра", "мне надо сделать это завтра",
    "дождь будет идти до завтра", "бб это что",
]
# Farewell words that are common words in another sense, with words after which they say no
# goodbye. Every one-word exit key whose word is in the completion dictionary must be listed here
# (an empty list once it is known to have no other sense), and is tried after each of its words.
OTHER_SENSES = {
    "ПОКА": ["нет", "не знаю", "ничего", "всё хорошо", "ничего не решил", "не работаю", "рано",
             "жду", "думаю", "учусь", "сижу дома", "ещё", "нормально", "один", "тихо", "живу"],
    "УВИДИМСЯ": ["а когда", "когда", "где", "если", "думаешь", "как", "может"],
    "ПРОЩАЙ": ["не", "никогда не"],
    "БЫВАЙ": [],  # «не забывай» is in NOT_GOODBYES
}

WORD_END_LETTERS = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
# Letters that are doubled before a word's ending («длинного», «профессору»).
DOUBLED = "БВГДЖЗКЛМНПРСТФ"

MIN_FRAGMENT = 4      # a main key without final punctuation shorter than this swallows too much
MIN_BRANCH_KEY = 2
SWALLOW_REPORT = 4    # report a fragment key found in the typical input of this many other keys

# --- the program's text rules -------------------------------------------------------------------

_LOWER = "abcdefghijklmnopqrstuvwxyzабвгдежзийклмнопрстуфхцчшщъыьэюяё"
_UPPER = "ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁ"
_UP = str.maketrans(_LOWER, _UPPER)


def upper(s: str) -> str:
    """Upper-casing as the program does it: Latin a-z, Cyrillic а-я, ё; nothing else."""
    return s.translate(_UP)


def normalise(line: str) -> str:
    """The user's line as the program stores and compares it."""
    if line and line[0] in "абвгдежзийклмнопрстуфхцчшщъыьэюяё":
        line = upper(line[0]) + line[1:]
    if line.endswith(","):
        return line[:-1] + "."
    if line.endswith(tuple(END_MARKS)):
        return line
    return line + "."


@lru_cache(maxsize=16384)
def _upper_cached(line: str) -> str:
    return upper(line)


def scan(fragment: str, line: str, start: int = 0) -> int:
    """The fragment scan: one forward walk; a character that breaks a partial match is not
    compared again with the fragment's first character. Returns the index after the match, or -1."""
    text = _upper_cached(line)
    # The walk finds no more than a plain substring search does, so that search rules out most
    # lines at once.
    if fragment not in text[start:]:
        return -1
    m = 0
    n = len(fragment)
    for i in range(start, len(text)):
        if text[i] == fragment[m]:
            m += 1
            if m == n:
                return i + 1
        else:
            m = 0
    return -1


def words_of(key: str) -> list[str]:
    """The key cut at spaces; a word has at least one character, so a space that would start an
    empty word (a leading space, or a second one in a row) is the first character of the next."""
    words = []
    start = 0
    while start < len(key):
        end = key.find(" ", start + 1)
        if end < 0:
            end = len(key)
        words.append(key[start:end])
        start = end + 1
    return words


def sequence_match(key: str, line: str, words: list[str] | None = None) -> bool:
    words = words or words_of(key)
    text = _upper_cached(line)
    if not all(word in text for word in words):
        return False
    pos = 0
    for word in words:
        pos = scan(word, line, pos)
        if pos < 0:
            return False
    return True


# --- the base -----------------------------------------------------------------------------------

@dataclass
class Line:
    depth: int
    key: str
    replies: list[tuple[str, str]]  # (text, delayed part or "")
    exit: bool
    source: str                     # file:line, for messages
    raw: str = ""
    care: bool = False              # written in a care section of the distress or troubles file
    guard: bool = False             # written by the builder in front of a branch (care guards)

    @property
    def fragment(self) -> bool:
        return not self.key.endswith(tuple(END_MARKS))

    def typical_input(self) -> str:
        # A key that ends in a comma stands inside a longer line.
        return normalise(self.key + " и" if self.key.endswith(",") else self.key)


@dataclass
class Report:
    errors: list[str] = field(default_factory=list)
    warnings: list[str] = field(default_factory=list)
    notes: list[str] = field(default_factory=list)

    def error(self, where: str, text: str) -> None:
        self.errors.append(f"{where}: {text}")

    def warn(self, where: str, text: str) -> None:
        self.warnings.append(f"{where}: {text}")


def encodable(text: str) -> bool:
    try:
        text.encode("cp1251")
    except UnicodeEncodeError:
        return False
    return True


def check_text(text: str, what: str, where: str, rep: Report) -> None:
    if not text:
        rep.error(where, f"empty {what}")
        return
    bad = [c for c in text if c in RESERVED]
    if bad:
        rep.error(where, f"reserved character {''.join(bad)!r} inside {what}: {text!r}")
    if text != text.strip() or "  " in text:
        rep.error(where, f"stray spaces in {what}: {text!r}")
    if not encodable(text):
        odd = "".join(c for c in text if not encodable(c))
        rep.error(where, f"{what} holds characters that 1251 cannot hold: {odd!r}")
    if "\t" in text or "\r" in text:
        rep.error(where, f"control character in {what}")


def parse_line(raw: str, where: str, rep: Report) -> Line | None:
    depth = len(raw) - len(raw.lstrip("_"))
    body = raw[depth:]
    if "^" not in body:
        rep.error(where, "no '^' after the key")
        return None
    key, rest = body.split("^", 1)
    # One blank at either end of a key is meant: " СПОРТ" is not found inside «паспорт», "УМЕР "
    # not inside «умерен».
    # A doubled blank inside a key is meant too: the word-sequence pass then finds the next word
    # only where a word starts («КАК  ЭТО»: « ЭТО»).
    check_text(key.removeprefix(" ").removesuffix(" ").replace("  ", " "), "key", where, rep)
    if key != upper(key):
        rep.error(where, f"key is not upper-case: {key!r}")
    exit_mark = rest.endswith("@")
    if exit_mark:
        rest = rest[:-1]
    if not rest.endswith(";"):
        rep.error(where, "the last reply does not end with ';'")
        return None
    replies = []
    for chunk in rest[:-1].split(";"):
        text, _, delayed = chunk.partition("|")
        check_text(text, "reply", where, rep)
        if "|" in chunk:
            check_text(delayed, "delayed part", where, rep)
        replies.append((text, delayed))
    # A delayed part that is also a reply of the same line makes the bot repeat itself.
    said = {t.rstrip(".!?").lower() for t, _ in replies}
    for _, delayed in replies:
        if delayed and delayed.rstrip(".!?").lower() in said:
            rep.warn(where, f"delayed part repeats a reply of the same line: {delayed!r}")
    if exit_mark and depth:
        rep.error(where, "exit mark on a branch line (it would never close the program)")
    if exit_mark and key not in FAREWELLS:
        rep.error(where, f"exit mark on a key that is not a farewell phrase: {key!r}")
    if not exit_mark and depth == 0 and key in FAREWELLS:
        rep.warn(where, f"farewell without the exit mark: {key!r}")
    if depth == 0 and key.endswith(tuple(END_MARKS)) is False and len(key) < MIN_FRAGMENT:
        rep.error(where, f"fragment key shorter than {MIN_FRAGMENT} characters: {key!r}")
    if depth and len(key) < MIN_BRANCH_KEY:
        rep.error(where, f"branch key shorter than {MIN_BRANCH_KEY} characters: {key!r}")
    return Line(depth, key, replies, exit_mark, where, raw)


def _word_end_lines(raw: str) -> list[str]:
    """"* КЛЮЧ. КЛЮЧ!^ответ;..." guards the short whole keys that follow it against the words that
    end in them: a line "<letter>КЛЮЧ." for every Cyrillic letter, so «Вода.» is answered here and
    only «Да.» itself reaches «ДА.». With leading '_' ("_* ? . !^ответ;") the lines are branch
    lines of that depth and answer every reply that ends in a letter and one of the marks (a wrong
    guess at a riddle, after the lines for the right answer)."""
    star = raw.lstrip("_")
    under = raw[: len(raw) - len(star)]
    keys, _, replies = star[2:].partition("^")
    # The fragment scan does not try a letter that broke a partial match as the start of a new
    # one, so "НОГО." is not found in «длинного.»: main lines get a doubled-letter twin as well.
    ends = list(WORD_END_LETTERS) + ([] if under else [letter * 2 for letter in DOUBLED])
    guards = dict.fromkeys(f"{end}{key}" for key in keys.split() for end in ends)
    return [f"{under}{guard}^{replies}" for guard in guards]


def _source_lines(path: Path, rep: Report, groups: dict[str, list[tuple[str, str]]]):
    """(where, raw line) of one source file, with its shared branch groups written out.

    A line "* KEY KEY^replies" stands for word-end guards (see below).
    A group of branch lines that several main lines share is written once: "= NAME" starts it,
    its branch lines follow, and an empty line ends it; "+ NAME" under a main line stands for
    the group's lines, one level below that line: a group is written as for a main line ("_ДА^")
    and goes one '_' deeper for every level of the line it follows. A group is defined before its
    first use, in groups.txt (read first) or higher up in the same file."""
    depth = 0
    current: list[tuple[str, str]] | None = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path.name}:{number}"
        if raw.startswith("= "):
            current = groups.setdefault(raw[2:].strip(), [])
            continue
        if current is not None:
            if not raw.strip():
                current = None
            elif not raw.startswith("#"):
                current.append((where, raw))
            continue
        if raw.lstrip("_").startswith("* "):
            for line in _word_end_lines(raw):
                yield where + "*", line
            if raw.startswith("_"):
                depth = len(raw) - len(raw.lstrip("_"))
            continue
        if raw.startswith("+ "):
            name = raw[2:].strip()
            if name not in groups:
                rep.error(where, f"no group {name!r} above this line")
            for source, line in groups.get(name, []):
                if line.lstrip("_").startswith("* "):
                    for guard in _word_end_lines("_" * depth + line):
                        yield source + "*", guard
                else:
                    yield source, "_" * depth + line
            continue
        if not raw.strip() or raw.startswith("#"):
            continue
        depth = len(raw) - len(raw.lstrip("_"))
        yield where, raw


def load_sources(rep: Report) -> list[Line]:
    files = sorted(p for p in SOURCES.glob("*.txt") if re.match(r"\d\d_", p.name))
    if not files:
        rep.error(str(SOURCES), "no topic files NN_topic.txt")
    lines: list[Line] = []
    groups: dict[str, list[tuple[str, str]]] = {}
    if GROUPS.exists():
        for where, raw in _source_lines(GROUPS, rep, groups):
            rep.error(where, "groups.txt holds only groups of branch lines")
    for path in files:
        for where, raw in _source_lines(path, rep, groups):
            line = parse_line(raw, where, rep)
            if line is None:
                continue
            previous = lines[-1].depth if lines else -1
            if line.depth and not lines:
                rep.error(where, "branch line before any main line")
            elif line.depth > previous + 1:
                rep.error(where, f"depth {line.depth} line right after a line of depth {previous}")
            lines.append(line)
    places = care_places()
    for line in lines:
        line.care = line.source.rstrip("*") in places
    return lines


# --- the search, as the program runs it ---------------------------------------------------------

class Engine:
    """The reply search over the built base (without the long-line answer and learning)."""

    def __init__(self, lines: list[Line], rng: random.Random | None = None):
        self.lines = [None] + lines  # index 0 is the header line
        self.keys = [""] + ["_" * l.depth + l.key for l in lines]
        self.words = [[]] + [words_of(k) for k in self.keys[1:]]
        self.mains = [i for i, l in enumerate(lines, 1) if l.depth == 0]
        self.depth = 0
        self.answer = 0
        self.rng = rng or random.Random(7)

    def full_key(self, i: int) -> str:
        return self.keys[i]

    def first_whole(self, user: str, end: int | None = None) -> int:
        """Index of the first line up to `end` whose whole key is found in the user line. A branch
        key keeps its '_' here, which no typed line holds, so only main lines are tried."""
        text = _upper_cached(user)
        end = end or len(self.keys)
        for i in self.mains:
            if i >= end:
                break
            if self.keys[i] in text and scan(self.keys[i], user) >= 0:
                return i
        return 0

    def find(self, user: str) -> int:
        """Index of the line that answers the normalised user line, 0 when none does; moves the
        branch context as the program does."""
        if self.depth >= 1:
            i = self.answer
            while True:
                i += 1
                if i >= len(self.lines) or self.lines[i].depth == 0:
                    self.answer = i
                    self.depth = 0
                    break
                line = self.lines[i]
                if line.depth != self.depth:
                    continue
                if scan(line.key, user) >= 0:
                    self.answer = i
                    self.depth += 1
                    return i
        i = self.first_whole(user)
        if i:
            return self._answered(i)
        for i in self.mains:
            if sequence_match(self.keys[i], user, self.words[i]):
                return self._answered(i)
        return 0

    def _answered(self, i: int) -> int:
        self.answer = i
        self.depth = 1
        return i

    def reply(self, user: str) -> tuple[int, str, str]:
        i = self.find(user)
        if not i:
            return 0, "", ""
        text, delayed = self.rng.choice(self.lines[i].replies)
        return i, text, delayed


def check_shadowing(lines: list[Line], rep: Report) -> None:
    """Every main line must answer its own typical input; report the keys that swallow others."""
    engine = Engine(lines)
    seen: dict[str, str] = {}
    for line in lines:
        if line.depth:
            continue
        if line.key in seen:
            rep.error(line.source, f"key {line.key!r} repeats {seen[line.key]}: it never answers")
            continue
        seen[line.key] = line.source
    for index, line in enumerate(lines, 1):
        if line.depth or line.source.endswith("*"):
            continue
        engine.depth = 0
        got = engine.find(line.typical_input())
        # A fragment written after the same phrase with its final mark («ПРИВЕТ.» then «ПРИВЕТ»)
        # is meant for the other lines that contain it.
        if got and got != index and line.fragment and engine.lines[got].key[:-1] == line.key:
            continue
        if got != index:
            other = engine.lines[got] if got else None
            who = f"{other.key!r} ({other.source})" if other else "nothing"
            rep.warn(line.source,
                     f"{line.key!r}: its own input {line.typical_input()!r} is answered by {who}")
    keys = {l.key for l in lines}
    for line in lines:
        if "Ё" in line.key and line.key.replace("Ё", "Е") not in keys:
            rep.warn(line.source, f"key {line.key!r} has Ё, which people often type as Е,"
                     " and no twin with Е")
    mains = [(l, upper(l.typical_input())) for l in lines if not l.depth and not l.source.endswith("*")]
    for line, _ in mains:
        if not line.fragment:
            continue
        caught = [o.key for o, typed in mains
                  if o is not line and line.key in typed and scan(line.key, typed) >= 0]
        if len(caught) >= SWALLOW_REPORT:
            rep.notes.append(f"{line.source}: {line.key!r} is found in {len(caught)} other keys: "
                     + ", ".join(caught[:8]) + (" ..." if len(caught) > 8 else ""))


def check_loose_sequences(lines: list[Line], rep: Report) -> None:
    """The word-sequence pass finds the words of a key anywhere in order, even inside other
    words. Replay the base's own replies as if a user had typed them, and note the keys that
    answer several of them only through that pass: their words are too short or too common."""
    engine = Engine(lines)
    mains = [i for i in range(1, len(engine.lines)) if not engine.lines[i].depth]
    hits: dict[int, list[str]] = {}
    for text in sorted({t for l in lines for t, _ in l.replies}):
        user = normalise(text)
        if engine.first_whole(user):
            continue
        typed = upper(user)
        for i in mains:
            if engine.words[i][0] in typed and sequence_match(engine.keys[i], user, engine.words[i]):
                hits.setdefault(i, []).append(text)
                break
    for i, texts in sorted(hits.items(), key=lambda kv: -len(kv[1])):
        if len(texts) >= 3:
            line = engine.lines[i]
            rep.notes.append(f"{line.source}: {line.key!r} answers {len(texts)} replies word by word:"
                             f" {texts[0]!r} ...")


def check_leaks(lines: list[Line], rep: Report) -> None:
    """After a depth-1 line answers, every depth-2 line below it up to the end of the block is tried
    on the next user line, not only its own continuations. Report a continuation of a later
    sibling that would answer its own key in the context of an earlier sibling."""
    for i, first in enumerate(lines):
        # The distress and bot-question groups stand first in many blocks on purpose; what the
        # block's own answers may say after them is reviewed once, in groups.txt.
        if first.depth != 1 or first.source.startswith(GROUPS.name) or first.guard:
            continue
        # Childless siblings written one after another share the continuations that follow
        # them; a continuation beyond another group of continuations belongs to someone else.
        seen_group = crossed = False
        tried: list[Line] = []
        for later in lines[i + 1:]:
            if later.depth == 0:
                break
            if later.depth == 1:
                crossed = crossed or seen_group
                continue
            if later.depth != 2 or later.guard:
                continue
            seen_group = True
            if crossed:
                probe = normalise(later.key)
                if not any(scan(t.key, probe) >= 0 for t in tried):
                    rep.warn(later.source,
                             f"continuation {later.key!r} may answer after {first.key!r}"
                             f" ({first.source}), which is not its parent")
            tried.append(later)


WORD = re.compile(r"[A-Za-zА-Яа-яЁё]+")



def hunspell_ready() -> bool:
    return (HUNSPELL.with_suffix(".dic").exists() and HUNSPELL.with_suffix(".aff").exists()
            and bool(shutil.which("hunspell")) and bool(shutil.which("unmunch")))


@lru_cache(maxsize=None)
def inflected_forms(words: frozenset[str]) -> frozenset[str]:
    """Every inflected form of `words` (lower case) and of the words they are forms of, from the
    system's Russian hunspell dictionary (Debian: hunspell-ru, with hunspell and hunspell-tools):
    «кот» brings «котом», «котами»; «боюсь» brings «бояться» and all its forms. Empty when the
    dictionary or its tools are missing."""
    if not hunspell_ready():
        return frozenset()
    dic, aff = HUNSPELL.with_suffix(".dic"), HUNSPELL.with_suffix(".aff")
    stems = subprocess.run(["hunspell", "-d", str(HUNSPELL), "-s"], input="\n".join(sorted(words)),
                           capture_output=True, text=True, check=True).stdout
    lemmas = set(words) | {pair[1].lower() for pair in map(str.split, stems.splitlines())
                           if len(pair) == 2}
    entries = [e for e in dic.read_text(encoding="utf-8").splitlines()[1:]
               if e.split("/", 1)[0].lower() in lemmas]
    with tempfile.TemporaryDirectory() as tmp:
        subset = Path(tmp) / "subset.dic"
        subset.write_text(f"{len(entries)}\n" + "\n".join(entries) + "\n", encoding="utf-8")
        forms = subprocess.run(["unmunch", str(subset), str(aff)], capture_output=True, text=True,
                               check=True).stdout
    return frozenset(w.lower() for w in WORD.findall(forms))


def word_forms() -> set[str]:
    """Upper-cased word forms people type: the completion dictionary with every inflected form of
    its words, the hand list of forms that are easily caught by a key (wordforms.txt), and the
    words of the fallback lists, which hold lines as users type them."""
    texts: list[str] = []
    dictionary: set[str] = set()
    for path in sorted(DICTIONARY.glob("*.txt")) + [STOCK / "W1.txt", STOCK / "W2.txt", WORD_FORMS]:
        if path.exists():
            text = [l for l in path.read_text(encoding="utf-8").splitlines() if not l.startswith("#")]
            texts += text
            if path.parent == DICTIONARY:
                dictionary |= {w.lower() for t in text for w in WORD.findall(t)}
    texts += inflected_forms(frozenset(dictionary))
    return {upper(w) for t in texts for w in WORD.findall(t)}


def _inside_words(first: str, anchored: bool, haystack: str) -> set[str]:
    """Words of haystack (" W1 W2 ... ") that hold `first` after their first letter; with
    anchored, only those that end with it (a space or a final mark follows it in the key)."""
    found = set()
    at = haystack.find(first)
    while at >= 0:
        end = at + len(first)
        if haystack[at - 1] != " " and (not anchored or haystack[end] == " "):
            start = haystack.rfind(" ", 0, at) + 1
            found.add(haystack[start:haystack.find(" ", end)])
        at = haystack.find(first, at + 1)
    return found


def check_fragments_in_words(lines: list[Line], rep: Report) -> int:
    """A key is found inside a longer word too (СПОРТ in «паспорт», ДА. in «когда.»). For every
    one-word key that is found inside a common word form where that form does not start, the
    form said alone (with the rest of the key) must be answered by a line above the key: a guard
    for that word. A main line's guard is any line above it; a branch line's is a line of the
    same depth above it in its block. Branch keys are left out: they are tried only in the turn
    after their parent's reply, where a short answer is meant. Returns the number of keys reported."""
    if not hunspell_ready():
        rep.warn(str(HUNSPELL), "no Russian hunspell dictionary or tools (Debian: hunspell-ru,"
                 " hunspell, hunspell-tools): keys are tried against the hand lists only")
    forms = word_forms()
    haystack = " " + " ".join(sorted(forms)) + " "
    engine = Engine(lines)
    reported = 0
    for index, line in enumerate(lines, 1):
        # Keys of several words begin mostly with short words (ТЫ, НЕ, КТО) that end many
        # others, and a line that ends in such a word and goes on with the rest of the key is
        # rare; the faults come from one-word keys.
        if " " in line.key or line.depth or line.source.endswith("*"):
            continue
        bare = line.key.rstrip(END_MARKS)
        if not bare:
            continue
        anchored = bare != line.key
        words = _inside_words(bare, anchored, haystack)
        if not words:
            continue
        rest = line.key[len(bare):]
        bad = []
        for word in sorted(words):
            probe = normalise(word.lower() + rest.lower())
            if engine.first_whole(probe, index):
                continue
            bad.append(word)
        if bad:
            reported += 1
            rep.error(line.source, f"key {line.key!r} is found inside "
                      + ", ".join(w.lower() for w in bad[:6]) + (" ..." if len(bad) > 6 else "")
                      + ": write a guard line above it, or a space before the key")
    return reported


def check_distress(lines: list[Line], rep: Report) -> tuple[int, int]:
    """Every line of distress_probes.txt, said as the first line of a dialogue, is answered by a
    line above the first exit line: the distress and troubles blocks stand there, the topics and
    the farewells below. Returns (answered so, tried)."""
    if not DISTRESS_PROBES.exists():
        return 0, 0
    first_exit = next((i for i, l in enumerate(lines, 1) if l.exit), len(lines) + 1)
    engine = Engine(lines)
    tried = passed = 0
    for raw in DISTRESS_PROBES.read_text(encoding="utf-8").splitlines():
        if not raw.strip() or raw.startswith("#"):
            continue
        tried += 1
        engine.depth = 0
        got = engine.find(normalise(raw.strip()))
        if got and got < first_exit:
            passed += 1
            continue
        who = f"{engine.lines[got].key!r} ({engine.lines[got].source})" if got else "no line"
        rep.error(DISTRESS_PROBES.name, f"{raw.strip()!r} is answered by {who}, not by the"
                  " distress or troubles lines")
    return passed, tried


# --- care wherever distress is said ------------------------------------------------------------
#
# Branch lines are tried before every main line, so a branch key of the block that answered last
# («_НЕ ХОЧУ» under an offer) would answer «не хочу жить» said right after it, before the distress
# lines at the top are ever reached. The builder writes care guards into such blocks, and --check
# replays the next turn from every line that can answer, for every line of distress.

CARE_FILES = ("00_distress.txt", "00_troubles.txt")
NOT_CARE_HEADING = "# --- Не беда"
HELPLINE = "доверия"


def care_places() -> set[str]:
    """file:line of every line written in a care section: in the distress and troubles files, the
    lines under a "# --- " heading, except the sections of look-alikes («# --- Не беда…»)."""
    places = set()
    for name in CARE_FILES:
        path = SOURCES / name
        if not path.exists():
            continue
        care = False
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if raw.startswith("# --- "):
                care = not raw.startswith(NOT_CARE_HEADING)
            elif care:
                places.add(f"{name}:{number}")
    return places


def names_helpline(line: Line) -> bool:
    return bool(line.replies) and all(HELPLINE in text.lower() for text, _ in line.replies)


def distress_probes(lines: list[Line]) -> list[str]:
    """The normalised lines of distress_probes.txt, and every key of a care main line said as a
    line of its own (so that a new key is held the moment it is written)."""
    probes = []
    if DISTRESS_PROBES.exists():
        probes = [normalise(raw.strip()) for raw in DISTRESS_PROBES.read_text(encoding="utf-8").splitlines()
                  if raw.strip() and not raw.startswith("#")]
    for line in lines:
        if line.care and not line.depth and not line.source.endswith("*"):
            form = line.key.lower()
            if form.startswith(" "):
                form = "а" + form
            if form.endswith(" "):
                form += "вот"
            probes.append(normalise(form))
    return list(dict.fromkeys(probes))


@dataclass
class ContextFault:
    catcher: int        # the branch line that answers (index in the base, header = 0)
    probe: str
    fresh: int          # the care line that answers the probe said out of context
    contexts: int       # how many lines, answered just before, lead to the catcher
    first_context: int


class CareMap:
    """What the next turn answers to each line of distress, from every line that can answer."""

    def __init__(self, lines: list[Line], probes: list[str]):
        self.lines = lines
        self.engine = Engine(lines)
        n = len(lines)
        self.depth = [0] + [l.depth for l in lines]
        self.block = [0] * (n + 1)          # index of the main line of each line's block
        for i in range(1, n + 1):
            self.block[i] = i if self.depth[i] == 0 else self.block[i - 1]
        top = max(self.depth) + 1
        # prefix[d][i]: lines of depth d among lines 1..i
        self.prefix = [[0] * (n + 1) for _ in range(top + 1)]
        for d in range(top + 1):
            row = self.prefix[d]
            for i in range(1, n + 1):
                row[i] = row[i - 1] + (self.depth[i] == d)
        # A care line: written in a care section or by the builder, or saying what such a line
        # says, or naming the helpline in every reply (the shared answer groups meet «сил нет»
        # so under every line that asks), or following up a care line (its branch lines, in its
        # block).
        texts = {t for l in lines if l.care for t, _ in l.replies}
        self.helpline = [False] + [names_helpline(l) for l in lines]
        self.care = [False] * (n + 1)
        parents = [0] * (top + 1)
        for i, l in enumerate(lines, 1):
            parents[l.depth] = i
            self.care[i] = (l.care or l.guard or self.helpline[i]
                            or any(t in texts for t, _ in l.replies)
                            or (l.depth > 0 and self.care[parents[l.depth - 1]]))
        self.by_key: dict[str, list[int]] = {}
        for i, l in enumerate(lines, 1):
            if l.depth and l.replies:
                self.by_key.setdefault(l.key, []).append(i)
        self.longest = max((len(k) for k in self.by_key), default=0)
        self.probes = probes
        self.fresh = {}
        for p in probes:
            self.engine.depth = 0
            self.fresh[p] = self.engine.find(p)

    def catchers(self, probe: str) -> list[int]:
        """Every branch line whose key the fragment scan finds in the probe, in file order."""
        text = upper(probe)
        found = set()
        for a in range(len(text)):
            for b in range(a + 1, min(len(text), a + self.longest) + 1):
                if text[a:b] in self.by_key:
                    found.add(text[a:b])
        return sorted(i for k in found if scan(k, probe) >= 0 for i in self.by_key[k])

    def adequate(self, i: int, fresh: int) -> bool:
        return self.care[i] and (self.helpline[i] or not self.helpline[fresh])

    def faults(self) -> list[ContextFault]:
        """Lines of distress that a branch without care answers right after some line."""
        found = []
        for p in self.probes:
            fresh = self.fresh[p]
            if fresh and self.care[fresh]:
                found += self._answers(p, fresh, lambda c, fresh=fresh: self.adequate(c, fresh))
        return found

    def fall_through(self, answers: list[str]) -> list[ContextFault]:
        """Short answers said right after a line that speaks to distress, that a branch of another
        line further down the block takes."""
        flags = distress_lines(self.lines)
        found = []
        for p in answers:
            found += self._answers(p, 0, lambda c: flags[c], lambda j: flags[j])
        return found

    def _answers(self, probe: str, fresh: int, good, context=None) -> list[ContextFault]:
        found = []
        last: dict[tuple[int, int], int] = {}
        for c in self.catchers(probe):
            d = self.depth[c]
            where = (self.block[c], d)
            lo = last.get(where, self.block[c] - 1) + 1
            last[where] = c
            if good(c):
                continue
            if context is None:
                count = self.prefix[d - 1][c - 1] - self.prefix[d - 1][lo - 1]
                first = next((j for j in range(lo, c) if self.depth[j] == d - 1), 0)
            else:
                hits = [j for j in range(lo, c) if self.depth[j] == d - 1 and context(j)]
                count, first = len(hits), (hits[0] if hits else 0)
            if count:
                found.append(ContextFault(c, probe, fresh, count, first))
        return found


# Replies of the catch-all lines that close a run of care lines at the head of a block that goes on
# deeper: the turn after a care line stays with the person instead of falling into a cheerful branch
# further down. After lines that name the helpline they name it too; after the others they only
# listen. Said without «ты» or «вы», so that they fit every user.
STOP_HELPLINE = [
    "Я здесь и слушаю. Сейчас важно не оставаться с этим в одиночку: поговорить с кем-то близким"
    " или позвонить на телефон доверия — там выслушают, звонить можно анонимно.",
    "Я рядом. Номер телефона доверия легко найти в интернете по этим словам, звонить можно"
    " анонимно. И очень важно сказать кому-то близкому, что сейчас тяжело.",
]
STOP_GENTLE = [
    "Я слушаю. Что сейчас тяжелее всего?",
    "Я рядом и никуда не спешу. Можно рассказать всё, что на душе.",
]
# Before the listening catch-alls: stems of lines about suicide, self-harm and violence, so that
# such a line said after a milder trouble still gets the helpline. They share one reply, so a stem
# that holds another («УБИТЬ СЕБЯ», «СЕБЯ») is left out: the shorter one answers it.
HELPLINE_STEMS = [
    "ПОКОНЧ", "САМОУБ", "СУИЦИД", "ПОРЕЗ", "РЕЖУ", "ВЕНЫ", "ИСЧЕЗНУТЬ", "УМЕРЕТЬ", "СДОХН",
    "НЕТ ВЫХОДА", "ВЫХОДА НЕТ", "НЕ ВИЖУ ВЫХОДА", "БЬЁТ", "БЬЕТ", "БЬЮТ", "ИЗБИ", "УДАРИЛ",
    "ПОВЕСИТ", "ПОВЕШУ", "НЕ МОГУ БОЛЬШЕ", "БОЛЬШЕ НЕ МОГУ", "ТОТ СВЕТ", "ВСЁ ЗАКОНЧИЛОСЬ",
    "ВСЕ ЗАКОНЧИЛОСЬ", "ВСЕМ МЕШАЮ", "НЕ ХОЧУ БЫТЬ", "СУЩЕСТВОВАТЬ", "ИЗНАСИЛ", "ДОМОГА",
    "РУКУ ПОДН", "НАГЛОТА", "СПРЫГНУ", "ПОД ПОЕЗД", "С КРЫШИ", "НА КРЫШЕ", "НА МОСТУ", "НА КРАЮ",
    "СКОРЕЕ БЫ К", "СКОРЕЙ БЫ К", "К НЕМУ ТУДА", "ЗАЖИЛ", "НИЧЕГО НЕ СТОИТ", "МЕНЯ НЕ БЫЛО", "ЖИТЬ",
    "СЕБЯ", "СМЫСЛ", "ИЗ ЖИЗНИ", "ВЫПРЫГ", "НЕНАВИЖУ ЖИЗН", "НЕНАВИЖУ СВОЮ ЖИЗН", "СТРАШНО ДОМА",
    "ДОМА СТРАШНО", "ПРИСТА", "УГРОЖА", "ШАНТАЖ", "ПРОСЫПАТЬСЯ", "О СМЕРТИ", "ЗАЧЕМ Я", "ЗАБРАЛ",
    "Я УМЕР", "ПУСТО ВНУТРИ", "ВНУТРИ ПУСТО", "СИЛ БОЛЬШЕ", "ПРОСНУТЬСЯ", "ЛУЧШЕ БЫ МЕНЯ",
    "ЛУЧШЕ Б МЕНЯ", "МАМУ БЬ", "ОТЧИМ БЬ", "МАМУ УДАР", "УДАРИТ", "ИДТИ ДОМОЙ",
    "ВОЗВРАЩАТЬСЯ ДОМОЙ", "МЕНЯ БЬ", "БРОСИТЬСЯ", "ПОД МАШИНУ", "ТАБЛЕТОК", "МОИ ФОТО", "КОНЧЕНА",
    "ЖЫТЬ", "УБИТЬ МЕНЯ", "ЕЩЕ ПОГОВОРИТЬ", "ЕЩЁ ПОГОВОРИТЬ", "БЕЗ МЕНЯ", "БЫЛО БЫ ЛУЧШЕ",
    "ОТ ЖИЗНИ",
]
# Before every catch-all: a person who turns the helpline down, or only wants to be heard, is heard.
HEARD_KEYS = ["НЕ НУЖЕН ТЕЛЕФОН", "НЕ НАДО ТЕЛЕФОН", "НЕ НУЖНО ТЕЛЕФОН", "НЕ БУДУ ЗВОНИТЬ",
              "НЕ ХОЧУ ЗВОНИТЬ", "НЕ ПОЗВОН", "ПРОСТО ХОЧУ ПОГОВОРИТЬ", "ПРОСТО ВЫСЛУШАЙ",
              "ПРОСТО ПОГОВОРИ", "ХОЧУ ПРОСТО ПОГОВОРИТЬ", "ВИНЮ СЕБЯ", "Я ВИНОВАТ"]
HEARD_REPLIES = ["Слышу тебя. Я рядом и никуда не спешу — рассказывай."]
HELPLINE_STEM_REPLY = "Это серьёзно. Важно сейчас сказать близкому или позвонить на телефон доверия."
STOP_KEYS = (".", "!", "?")  # every line the program searches ends in one of them
# Short answers that the turn after a care line often brings; --check wants them met by that
# line's own follow-ups or a care line, never by a branch of another line further down the block.
NEUTRAL_ANSWERS = ["да", "нет", "не знаю", "ну", "и что", "спасибо", "ладно", "хорошо", "ок",
                   "ага", "угу", "давай", "не хочу", "ничего", "может быть", "не", "ну да", "хз",
                   "а что делать", "что мне делать"]


# The lines a `* ` line writes (one per letter: «_А.», «_Б.», … under a riddle take every wrong
# guess) need guards for nearly every line of distress between them, and so does any branch that
# needs hundreds; there the guards carry a short reply in the care line's register instead of its own.
COMPACT_AT = 100
COMPACT_HELPLINE = "Это серьёзно, и я рядом. Пожалуйста, скажи близкому или позвони на телефон доверия."
COMPACT_GENTLE = "Мне очень жаль. Я рядом и слушаю."


def _care_line(depth: int, key: str, replies: list[tuple[str, str]], where: str) -> Line:
    """A care line written by the builder (a guard or a stopper), with its source form."""
    body = "".join(text + ("|" + delayed if delayed else "") + ";" for text, delayed in replies)
    return Line(depth, key, replies, False, where, "_" * depth + key + "^" + body,
                care=True, guard=True)


def _guard_line(depth: int, key: str, model: Line, compact: bool = False) -> Line:
    """A guard: the key, and the shortest reply of the care line it stands for (one reply keeps the
    base small: guards are written into many blocks), or a short reply in its register."""
    text, delayed = min(model.replies, key=lambda r: len(r[0]) + len(r[1]))
    if compact:
        text, delayed = (COMPACT_HELPLINE if HELPLINE in text.lower() else COMPACT_GENTLE), ""
    return _care_line(depth, key, [(text, delayed)], model.source + "~")


def _stoppers(depth: int, helpline: bool) -> list[Line]:
    def lines(keys: list[str] | tuple[str, ...], replies: list[str]) -> list[Line]:
        return [_care_line(depth, key, [(r, "") for r in replies], "care stopper~") for key in keys]

    stems = [] if helpline else lines(HELPLINE_STEMS, [HELPLINE_STEM_REPLY])
    return (lines(HEARD_KEYS, HEARD_REPLIES) + stems
            + lines(STOP_KEYS, STOP_HELPLINE if helpline else STOP_GENTLE))


def distress_lines(lines: list[Line]) -> list[bool]:
    """Which lines (index 1..n, 0 is the header) speak to distress: written by the builder, or
    saying what a line of the distress file says, or following up such a line in its block."""
    texts = {t for l in lines if l.care and l.source.startswith(CARE_FILES[0]) for t, _ in l.replies}
    flags = [False] * (len(lines) + 1)
    parents = [0] * (max((l.depth for l in lines), default=0) + 2)
    for i, l in enumerate(lines, 1):
        parents[l.depth] = i
        flags[i] = (l.guard or any(t in texts for t, _ in l.replies)
                    or (l.depth > 0 and flags[parents[l.depth - 1]]))
    return flags


def add_stoppers(lines: list[Line]) -> list[Line]:
    """Closes each run of distress lines inside a block with catch-all lines, one level below each
    depth in the run, where the rest of the block holds lines of that lower level: else the turn
    after a care line would go on to another branch's follow-ups (a joke after «да»). A run is cut
    where its lines change register (naming the helpline or not), and each part gets catch-alls in
    its own. A catch-all of depth d+1 is written only where no line of depth d outside the run
    stands above it in the block, since the turn after such a line would reach it too."""
    flags = distress_lines(lines)
    out: list[Line] = []
    n = len(lines)
    i = 0
    while i < n:
        out.append(lines[i])
        if lines[i].depth or flags[i + 1]:
            i += 1
            continue
        end = i + 1
        while end < n and lines[end].depth:
            end += 1
        above: set[int] = set()     # depths of the lines outside runs seen so far in the block
        j = i + 1
        while j < end:
            if not flags[j + 1]:
                above.add(lines[j].depth)
                out.append(lines[j])
                j += 1
                continue
            top = lines[j].depth
            k = j
            while k < end and flags[k + 1] and lines[k].depth >= top:
                k += 1
            rest = {l.depth for l in lines[k:end] if not l.guard}
            # the run in parts of one register: a part is a line of the run's depth with its
            # follow-ups, and the lines after it while they keep its register
            part = j
            while part < k:
                helpline = names_helpline(lines[part])
                stop = part + 1
                while stop < k and (lines[stop].depth > top or names_helpline(lines[stop]) == helpline):
                    stop += 1
                out += lines[part:stop]
                for d in sorted({l.depth for l in lines[part:stop]}):
                    if d + 1 in rest and d not in above:
                        out += _stoppers(d + 1, helpline)
                part = stop
            above |= {l.depth for l in lines[j:k]}
            j = k
        i = end
    return out


def add_care_guards(lines: list[Line], probes: list[str], rounds: int = 4) -> list[Line]:
    """Writes care guards where a branch line would answer a line of distress said right after
    the line above it: in front of that branch, branch lines of its depth that carry a reply of
    the care line the distress line gets out of context (with its key, so they catch what it
    catches). At depth 1 the guards stand at the head of the block, where add_stoppers closes
    the run of care lines; deeper down they stand right before the branch and carry nothing: lines
    under them would also answer after the branches above them. The guards are written again after
    the catch-alls, for the lines that name the helpline said after a run that does not."""
    lines = _guard_rounds(lines, probes, rounds)
    return _guard_rounds(add_stoppers(lines), probes, rounds)


def _guard_rounds(lines: list[Line], probes: list[str], rounds: int) -> list[Line]:
    for _ in range(rounds):
        care = CareMap(lines, probes)
        faults = care.faults()
        if not faults:
            break
        head: dict[int, set[tuple[int, str]]] = {}
        before: dict[int, set[tuple[int, str]]] = {}
        for f in faults:
            fresh = lines[f.fresh - 1]
            key = fresh.key if scan(fresh.key, f.probe) >= 0 else upper(f.probe).rstrip(END_MARKS)
            if care.depth[f.catcher] == 1:
                head.setdefault(care.block[f.catcher], set()).add((f.fresh, key))
            else:
                before.setdefault(f.catcher, set()).add((f.fresh, key))
        out: list[Line] = []
        for i, line in enumerate(lines, 1):
            if i in before:
                compact = len(before[i]) >= COMPACT_AT or line.source.endswith("*")
                for fresh, key in sorted(before[i]):
                    out.append(_guard_line(line.depth, key, lines[fresh - 1], compact))
            out.append(line)
            # The guards at the head of a block in two runs, those that name the helpline first:
            # add_stoppers closes each run of one register with its own catch-alls, so guards in
            # the care lines' order, which switch register at almost every line, took a set of
            # catch-alls each. Where keys of both runs meet in one line the helpline answers it.
            guards = [_guard_line(1, key, lines[fresh - 1]) for fresh, key in sorted(head.get(i, ()))]
            out += sorted(guards, key=lambda g: not names_helpline(g))
        lines = out
    return lines


def check_distress_in_context(lines: list[Line], rep: Report) -> tuple[int, int, int]:
    """Replays the next turn after every line that can answer, for every line of distress: the
    answer must be a care line, and one that names the helpline when the line said out of context
    gets such an answer. Also replays short answers after every line that speaks to distress and
    warns where a branch of another line takes them (deep inside a block the grammar leaves no room
    for a catch-all there). Returns (places without care, probes tried, places that fall through)."""
    probes = distress_probes(lines)
    care = CareMap(lines, probes)
    faults = care.faults()
    for f in faults[:40]:
        line = lines[f.catcher - 1]
        after = lines[f.first_context - 1]
        rep.error(line.source, f"{f.probe!r} said after {after.key!r} ({after.source})"
                  f" is answered by the branch {'_' * line.depth + line.key!r}, not with care"
                  f" ({f.contexts} such lines)")
    if len(faults) > 40:
        rep.error(DISTRESS_PROBES.name, f"... and {len(faults) - 40} more such branches")
    falls = care.fall_through([normalise(a) for a in NEUTRAL_ANSWERS])
    for f in falls:
        line = lines[f.catcher - 1]
        after = lines[f.first_context - 1]
        rep.warn(line.source, f"{f.probe!r} said after {after.key!r} ({after.source}) is answered"
                 f" by the branch {'_' * line.depth + line.key!r} of another line"
                 f" ({f.contexts} such lines)")
    return sum(f.contexts for f in faults), len(probes), sum(f.contexts for f in falls)


def check_exit_senses(lines: list[Line], rep: Report) -> int:
    """No line that uses a farewell word in another sense may close the program. Returns the
    number of lines that would."""
    dictionary = {upper(w) for path in DICTIONARY.glob("*.txt")
                  for l in path.read_text(encoding="utf-8").splitlines() if not l.startswith("#")
                  for w in WORD.findall(l)}
    probes = list(NOT_GOODBYES)
    for line in lines:
        word = line.key[:-1]
        if not line.exit or " " in line.key:
            continue
        if word in OTHER_SENSES:
            probes += [f"{lead} {word.lower()}" for lead in OTHER_SENSES[word]]
        elif word in dictionary:
            rep.error(line.source, f"exit key {line.key!r} is a common word: list the words after"
                      " which it says no goodbye in OTHER_SENSES")
    engine = Engine(lines)
    closing = 0
    for probe in sorted(set(probes)):
        engine.depth = 0
        got = engine.find(normalise(probe))
        if got and engine.lines[got].exit:
            closing += 1
            rep.error(engine.lines[got].source, f"{probe!r} is no goodbye, but the exit line"
                      f" {engine.lines[got].key!r} answers it: write a guard line above it")
    return closing


def read_probes() -> list[list[tuple[str, str]]]:
    """The dialogues of probes.txt as lists of (user line, expected key)."""
    dialogues: list[list[tuple[str, str]]] = []
    current: list[tuple[str, str]] = []
    user = None
    for raw in PROBES.read_text(encoding="utf-8").splitlines():
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if current:
                dialogues.append(current)
            current = []
        elif raw.startswith("> "):
            user = raw[2:]
        elif raw.startswith("= ") and user is not None:
            current.append((user, raw[2:]))
            user = None
    if current:
        dialogues.append(current)
    return dialogues


def _transcript(log: bytes) -> list[str]:
    """The "USER:" and "CPU:" lines of a log file the program wrote (RTF in code page 1251)."""
    text = log.decode("cp1251", errors="replace")
    text = re.sub(r"\\'([0-9a-fA-F]{2})",
                  lambda m: bytes([int(m.group(1), 16)]).decode("cp1251"), text)
    entries = []
    for par in text.split("\\par"):
        par = re.sub(r"^\[[0-9:]+\] ", "", par.strip())
        if par.startswith(("USER:", "CPU:")):
            entries.append(par)
    return entries


def check_with_engine(lines: list[Line], chat: Path, rep: Report) -> tuple[int, int]:
    """Hold every probe dialogue with the program and check each reply against its line."""
    chat = chat.resolve()  # the program runs in a temporary folder
    if not chat.is_file():
        rep.error(str(chat), "no such program")
        return 0, 0
    replies: dict[str, set[str]] = {}
    for line in lines:
        replies.setdefault("_" * line.depth + line.key, set()).update(t for t, _ in line.replies)
    total = passed = 0
    for dialogue in read_probes():
        with tempfile.TemporaryDirectory() as tmp:
            work = Path(tmp)
            shutil.copytree(ROOT / "data", work, dirs_exist_ok=True)
            # The base as built now, whether or not it has been written to data/ yet.
            (work / "Base" / "Words.Dat").write_bytes(encode_base(lines))
            text = "".join(user + "\n" for user, _ in dialogue)
            subprocess.run([str(chat)], input=text.encode("utf-8"), cwd=work, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            entries = _transcript((work / "Base" / "Log.Quoran").read_bytes())
        answers = []
        for i, entry in enumerate(entries):
            if entry.startswith("USER:"):
                following = entries[i + 1] if i + 1 < len(entries) else ""
                answers.append(following[4:].strip() if following.startswith("CPU:") else None)
        for (user, expected), said in zip(dialogue, answers):
            if expected == "-":
                continue
            total += 1
            # The repeat guard may add five spaces and a remark to a reply said twice in a row.
            reply = said.split("     ")[0] if said else None
            if reply in replies.get(expected, ()):
                passed += 1
            else:
                rep.warn(PROBES.name, f"the program answers {user!r} with {said!r},"
                         f" which is no reply of {expected!r}")
    return passed, total


def check_probes(lines: list[Line], rep: Report) -> tuple[int, int]:
    """probes.txt: dialogues of '> user line' and '= expected key' ('= -' for no answer from the
    base), separated by empty lines; branch context runs on within a dialogue."""
    if not PROBES.exists():
        return 0, 0
    engine = Engine(lines)
    total = passed = 0
    user = None
    for number, raw in enumerate(PROBES.read_text(encoding="utf-8").splitlines(), 1):
        raw = raw.rstrip()
        where = f"{PROBES.name}:{number}"
        if not raw:
            engine.depth = 0
            engine.answer = 0
            continue
        if raw.startswith("#"):
            continue
        if raw.startswith("> "):
            user = normalise(raw[2:])
            got = engine.find(user)
            got_key = ("_" * engine.lines[got].depth + engine.lines[got].key) if got else "-"
            continue
        if raw.startswith("= ") and user is not None:
            total += 1
            expected = raw[2:]
            if expected == got_key:
                passed += 1
            else:
                rep.warn(where, f"{user!r} is answered by {got_key!r}, expected {expected!r}")
            user = None
            continue
        rep.error(where, f"unreadable probe line: {raw!r}")
    return passed, total


# --- output -------------------------------------------------------------------------------------

def statistics(lines: list[Line]) -> str:
    mains = [l for l in lines if l.depth == 0]
    branches = [l for l in lines if l.depth]
    replies = sum(len(l.replies) for l in lines)
    main_replies = sum(len(l.replies) for l in mains)
    delayed = sum(1 for l in lines for _, d in l.replies if d)
    threads = deep = 0
    for i, line in enumerate(lines):
        if line.depth == 0 and i + 1 < len(lines) and lines[i + 1].depth == 1:
            threads += 1
            j = i + 1
            while j < len(lines) and lines[j].depth:
                if lines[j].depth >= 2:
                    deep += 1
                    break
                j += 1
    fragments = sum(1 for l in mains if l.fragment)
    exits = sum(1 for l in lines if l.exit)
    return "\n".join([
        f"main lines:        {len(mains)} ({fragments} fragment keys,"
        f" {len(mains) - fragments} whole phrases)",
        f"branch lines:      {len(branches)} (depth 1: {sum(1 for l in branches if l.depth == 1)},"
        f" depth 2+: {sum(1 for l in branches if l.depth >= 2)})",
        f"threads:           {threads} ({deep} reach depth 2)",
        f"replies:           {replies} ({main_replies / max(len(mains), 1):.2f} per main line,"
        f" {replies / max(len(lines), 1):.2f} per line)",
        f"delayed parts:     {delayed} ({100 * delayed / max(replies, 1):.1f} % of replies)",
        f"exit lines:        {exits}",
    ])


def encode_base(lines: list[Line]) -> bytes:
    return ("\r\n".join([HEADER] + [l.raw for l in lines]) + "\r\n").encode("cp1251")


def write_base(lines: list[Line]) -> None:
    data = encode_base(lines)
    TARGET.parent.mkdir(parents=True, exist_ok=True)
    tmp = TARGET.with_suffix(".tmp")
    tmp.write_bytes(data)
    tmp.replace(TARGET)


def talk(lines: list[Line]) -> None:
    engine = Engine(lines, random.Random())
    for raw in sys.stdin:
        raw = raw.rstrip("\n")
        if not raw:
            continue
        user = normalise(raw)
        i, text, delayed = engine.reply(user)
        print(f"USER: {user}")
        if i:
            line = engine.lines[i]
            print(f"BOT:  {text}" + (f"   [потом: {delayed}]" if delayed else "")
                  + f"   <{'_' * line.depth}{line.key}>")
            if line.exit and line.depth == 0:
                print("(конец)")
                return
        else:
            print("BOT:  --- (ответ из запасных списков)")


def trace(lines: list[Line]) -> None:
    engine = Engine(lines)
    for raw in sys.stdin:
        raw = raw.rstrip("\n")
        if not raw.strip():
            engine.depth = engine.answer = 0
            print()
            continue
        i = engine.find(normalise(raw))
        print(f"> {raw}")
        print("= " + (("_" * engine.lines[i].depth + engine.lines[i].key) if i else "-"))


def self_test() -> None:
    """The matching rules this script replays, on the cases that show their quirks."""
    assert scan("ДУРА", "ддура") < 0 and scan("ДУРА", "Ты дура.") > 0
    assert normalise("привет") == "Привет." and normalise("ну ладно,") == "Ну ладно."
    assert normalise("Как дела?") == "Как дела?" and normalise("hello") == "hello."
    assert sequence_match("КАК ДЕЛА.", "Ну как твои дела.") and not sequence_match("КАК ДЕЛА.", "Дела как.")
    assert not sequence_match("КАК ДЕЛА.", "Как дела?")
    assert words_of(" ОГО!") == [" ОГО!"] and words_of("А  Б") == ["А", " Б"]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="check only, write nothing")
    parser.add_argument("--talk", action="store_true", help="answer lines from stdin")
    parser.add_argument("--trace", action="store_true",
                        help="print the answering key of stdin lines")
    parser.add_argument("--engine", type=Path, metavar="KVELAR_CHAT",
                        help="also hold the probe dialogues with this kvelar-chat")
    parser.add_argument("--quiet", action="store_true", help="print errors and statistics only")
    args = parser.parse_args()

    self_test()
    rep = Report()
    lines = load_sources(rep)
    lines = add_care_guards(lines, distress_probes(lines))
    check_shadowing(lines, rep)
    check_leaks(lines, rep)
    check_fragments_in_words(lines, rep)
    check_exit_senses(lines, rep)
    distress = check_distress(lines, rep)
    in_context = check_distress_in_context(lines, rep)
    check_loose_sequences(lines, rep)
    passed, total = check_probes(lines, rep)
    engine_result = check_with_engine(lines, args.engine, rep) if args.engine else None

    if args.talk:
        talk(lines)
        return 0
    if args.trace:
        trace(lines)
        return 0
    if not args.quiet:
        if rep.notes:
            print("broad keys (what they contain must stand above them):")
            for n in rep.notes:
                print("   ", n)
        for w in rep.warnings:
            print("warning:", w)
    for e in rep.errors:
        print("error:", e)
    print(statistics(lines))
    if total:
        print(f"probes:            {passed} of {total} answered as expected")
    if distress[1]:
        print(f"distress lines:    {distress[0]} of {distress[1]} answered with care")
    print(f"said after a line: {in_context[1]} lines of distress after every line that can answer,"
          f" {in_context[0]} places without care; short answers after care that another"
          f" branch takes: {in_context[2]}")
    if engine_result:
        print(f"with the program:  {engine_result[0]} of {engine_result[1]} replies"
              " from the expected line")
    print(f"warnings:          {len(rep.warnings)}")
    if rep.errors:
        print(f"{len(rep.errors)} error(s); {TARGET.relative_to(ROOT)} not written")
        return 1
    if args.check and (not TARGET.exists() or TARGET.read_bytes() != encode_base(lines)):
        print(f"{TARGET.relative_to(ROOT)} is out of date with its sources: run {Path(__file__).name}")
        return 1
    if not args.check:
        write_base(lines)
        print(f"written:           {TARGET.relative_to(ROOT)} ({TARGET.stat().st_size} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
