#pragma once

// How the two programs read the value forms of Config.ini (switches and style texts) and how a
// font's style set is written back. Letter case is ignored through the program's 1251 upper-casing.

#include <optional>
#include <string_view>

namespace kvelar::config_values {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

// A style-text row (rows 20, 24, 28): the value and each style text upper-cased and compared whole,
// in the order "[]", "[fsItalic]", "[fsBold]", "[fsBold,fsItalic]". No blanks are trimmed and the
// order inside the brackets matters; a value that matches none gives nothing (the reader keeps the
// style it had).
std::optional<FontStyle> readStyleText(std::string_view value);

// The style text written for a style set of bold and italic.
std::string_view styleText(bool bold, bool italic);

// kvelar-config, rows 2 and 3: the box is ticked when the value is "Yes" in any letter case.
bool switchTicked(std::string_view value);

// kvelar, row 3: the start-of-dialogue effect is skipped only for "No" in any letter case; every
// other value, the empty one included, lets it run.
bool startEffectRuns(std::string_view value);

} // namespace kvelar::config_values
