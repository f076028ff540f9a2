#pragma once

// The two word lists of the turn and the one matching rule that every text search of the engine
// uses. Entries are upper-case Windows-1251 fragments compared exactly as stored: a leading or
// trailing space or mark is part of the fragment.

#include <string>
#include <string_view>
#include <vector>

namespace kvelar {

// Abusive words, stems and phrases: a line that holds one is answered from "Base\X.Dat".
const std::vector<std::string>& cenzuraList();
// Ordinary words that contain a Cenzura stem (ПРОЦЕДУРА, ПОДЛИННЫЙ, ЧМОКИ, ...).
const std::vector<std::string>& cenzuraExceptions();
// The censorship check of the turn: index of the first Cenzura entry that the fragment scan finds
// in line outside the ordinary words of cenzuraExceptions(), or -1.
int abusiveEntry(std::string_view line);
// Personal topics: a line that holds one is never stored as a general fallback answer.
const std::vector<std::string>& filterNrList();

// The fragment scan: one forward walk over line, each character upper-cased before it is compared
// with the fragment as stored. A character that breaks a partial match is not compared again with
// the fragment's first character, so "ДУРА" is not found in "ДДУРА". An empty fragment is never
// found (an empty key must not answer every line).
bool fragmentFound(std::string_view fragment, std::string_view line) noexcept;

// The same walk starting at line[from]; returns the position just after the character that
// completed the fragment, or npos when the line ends first. The word-sequence pass chains these.
std::size_t fragmentEnd(std::string_view fragment, std::string_view line, std::size_t from) noexcept;

// Index of the first entry of list (in list order) that the fragment scan finds in line, or -1.
int firstFoundEntry(const std::vector<std::string>& list, std::string_view line) noexcept;

} // namespace kvelar
