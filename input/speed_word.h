#pragma once

// Speed Word: completion of the last word of the input line from a plain word list
// ("Base\dictionary.dat"), and the moves of the Up and Down keys through that list.
//
// Only the logic lives here; the window owns the list, the timer that defers the search and the
// status panel that shows the result. All texts are Windows-1251.
//
// The index arithmetic is kept as users know it: a search always begins one entry after
// completionIndex, so Down skips an entry and Up steps back by one match at most, and entry 0
// cannot be reached with the arrow keys.

#include "line_list.h"

#include <optional>
#include <string>
#include <string_view>

namespace kvelar::speedword {

// The dictionary's file name as the program spells it.
inline constexpr std::string_view kDictionaryFile = "Base\\dictionary.dat";

// Space, comma, full stop, exclamation mark, question mark. Nothing else ends a word: a hyphen,
// colon, semicolon or quote belongs to it.
bool isSeparator(char c) noexcept;

// The completion's variables, kept for the whole run.
struct State {
    int completionIndex = 0; // entry found last or moved to by a key; -1: none
    int wordStart = 0; // scratch position of the search; meaningless between searches
    std::string completionText; // the rest of the found entry: what F5 appends
    std::string wordPrefix; // the word being completed
};

// Reads the dictionary: one entry per line, unaltered, in file order (CR LF, lone CR or lone LF end
// a line; a final line ending does not make an extra empty entry; a UTF-8 file is read as UTF-8). Throws
// PlatformError::cannotOpen when the file cannot be read.
Lines loadDictionary(std::string_view fileName = kDictionaryFile);

// One complete search for the last word of line, from entry completionIndex + 1 on. Returns the
// matching entry (to be shown whole, with the file's letters and case) or nothing, in which case
// completionIndex is -1. completionText is cleared when the entries ran out and kept when the line
// is empty or ends in a separator.
std::optional<std::string> search(const Lines& dictionary, std::string_view line, State& state);

enum class Key { Up, Down, Other };

// A key press seen by the application-wide hook while the dictionary is loaded and Speed Word is
// on (otherwise nothing happens and nothing is returned). Moves completionIndex and returns the
// entry to show at once; the caller then requests a search, which begins one entry further on.
std::optional<std::string> keyDown(const Lines& dictionary, bool speedWordOn, Key key, State& state);

} // namespace kvelar::speedword
