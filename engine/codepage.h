#pragma once

// Windows-1251, the one text encoding inside the engine.
//
// Every engine text is a std::string of 1251 bytes exactly as stored in the knowledge-base files.
// Conversion to and from Unicode happens once, at the edge (the window, the terminal, the file
// system); this module owns the table.

#include <string>
#include <string_view>

namespace kvelar::cp1251 {

// Upper-casing as the program defines it: Latin a-z, Cyrillic а-я, ё -> Ё. Every other byte is
// returned unchanged. lower() is the exact inverse on those letters.
char upper(char c) noexcept;
char lower(char c) noexcept;
std::string upper(std::string_view s);
std::string lower(std::string_view s);
bool isCyrillicLower(char c) noexcept; // а-я or ё
// A control character (0x00-0x1F, 0x7F): never part of a line of dialogue; on a terminal it
// could start an escape sequence.
constexpr bool isControl(char c) noexcept
{
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

// 1251 -> UTF-8. Every 1251 byte has a Unicode meaning (the unassigned 0x98 maps to U+FFFD).
std::string toUtf8(std::string_view s);

// UTF-8 -> 1251. A character that 1251 cannot hold (or a malformed sequence) is replaced by '?'
// and *ok is set to false when given; callers that must not lose text check ok (the input line
// refuses such characters before they reach the engine).
std::string fromUtf8(std::string_view s, bool* ok = nullptr);

// True when s is well-formed UTF-8 (shortest forms, no surrogates).
bool isValidUtf8(std::string_view s) noexcept;

// Appends the UTF-8 form of a Unicode code point.
void appendUtf8(std::string& out, char32_t cp);

// True when s is valid UTF-8 and holds at least one non-ASCII character: the test by which a plain
// text file written by a Linux editor is told from an old 1251 file.
bool looksLikeUtf8Text(std::string_view s) noexcept;

// True when the Unicode code point has a 1251 byte.
bool canEncode(char32_t cp) noexcept;

// The 1251 byte of a Unicode code point, '?' when 1251 has none.
char fromUnicode(char32_t cp) noexcept;

// The Unicode code point of a 1251 byte (the unassigned 0x98 gives U+FFFD).
char32_t toUnicode(char c) noexcept;

} // namespace kvelar::cp1251
