#pragma once

// The settings list: the in-memory copy of Config.ini, read by row number and written by key.
// Both programs use it; it knows nothing of windows.

#include <string>
#include <string_view>
#include <vector>

namespace kvelar {

class SettingsList {
public:
    // Replaces the whole list by the file's lines (1251 text; CR LF, lone CR or lone LF end a line;
    // a NUL byte ends the text). Throws PlatformError::cannotOpen(fileName); the list is then empty.
    void load(std::string_view fileName);

    // Replaces the whole list by the lines of a file's bytes, with the rules of load(). Never throws
    // for any input.
    void loadFromBytes(std::string_view bytes);

    // Value of row n (n >= 1): the text after the first '=', or the whole line when it has none.
    // An empty list gives the empty text for every n; a non-empty list with fewer than n lines
    // throws PlatformError::listIndex(n - 1).
    std::string rowValue(int n) const;

    // Stores key=value in the first line whose name part equals key ignoring letter case (Cyrillic
    // too), spelling the key as given; appends the line when no line has that key. A CR, LF or NUL in
    // key or value is stored as a blank: one of them would split the line on the next load and move
    // every later row off its number.
    void setByKey(std::string_view key, std::string_view value);

    // Writes every line, each ending with CR LF (atomic, durable). Throws
    // PlatformError::cannotCreate(fileName); the list is unchanged either way.
    void save(std::string_view fileName) const;

    // The bytes save() writes: every line followed by CR LF (an empty list gives no bytes).
    std::string serialise() const;

    const std::vector<std::string>& lines() const noexcept { return lines_; }
    bool empty() const noexcept { return lines_.empty(); }

private:
    std::vector<std::string> lines_;
};

// The platform's integer conversion: a signed 32-bit decimal number (leading blanks, an optional
// sign, digits; a '$' or "0x" prefix reads the 32-bit pattern in hexadecimal as the platform does,
// so "$FFFFFFFF" is -1). Throws
// PlatformError::notAnInteger(text) for anything else.
int toInteger(std::string_view text);

// The file both programs share, relative to the working directory.
inline constexpr std::string_view kConfigFileName = "Config.ini";

} // namespace kvelar
