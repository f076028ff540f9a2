#pragma once

// The E/R repair of text typed in the Latin (US) keyboard layout: every character that lies on a
// key of the Russian layout becomes that key's Cyrillic letter or mark. Works on Windows-1251
// bytes, one byte in, one byte out; there is no reverse direction.
//
// The table deliberately departs from the Russian layout in a few places that users rely on:
// comma, full stop, apostrophe and question mark stay as typed, and '<' / '>' give the lower-case
// б / ю.

#include <array>
#include <string>
#include <string_view>

namespace kvelar::layout {

struct KeyPair {
    char typed;
    char result;
};

// The 71 keys of the conversion, in keyboard order (70 change their character, backslash maps to
// itself).
extern const std::array<KeyPair, 71> kKeys;

// The result for one character; a character that is not a key comes back unchanged.
char convert(char c) noexcept;

// One pass over the text: each position is converted once, so a result is not looked up again in
// the same pass ('$' gives ';', not 'ж').
std::string convert(std::string_view text);

} // namespace kvelar::layout
