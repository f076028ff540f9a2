#pragma once

// The row layout of Config.ini. Readers take a setting by its row number, writers store it by its
// key, so every key must stay on its row: the numbers below are part of the file format.

#include <array>
#include <string_view>

namespace kvelar::config_rows {

struct Row {
    int number; // line number in the file, counting from 1
    std::string_view key; // name part as the writers spell it
};

// Switches: "Yes" / "No".
inline constexpr Row kVisualEffect { 2, "Visual effect" };
inline constexpr Row kSoundEffect { 3, "Sound effect" };

// Colours: signed 32-bit decimal, red + 256 * green + 65536 * blue.
inline constexpr Row kColourMainBackground { 7, "Colour main background" };
inline constexpr Row kColourOutputBackground { 8, "Colour background fields output Strings" };
inline constexpr Row kColourInputBackground { 9, "Colour background fields input Strings" };
inline constexpr Row kColourSpeakCaption { 12, "Colour fonts push buttons on panels \"To speak\"" };
inline constexpr Row kColourCancelCaption { 13, "Colour fonts push buttons on panels \"Cansel\"" };
inline constexpr Row kColourEnRusCaption { 14, "Colour fonts push buttons on panels \"En/Rus\"" };
inline constexpr Row kColourUser { 15, "Colour Strings \"User\"" };
inline constexpr Row kColourCpu { 16, "Colour Strings \"Cpu\"" };
inline constexpr Row kColourMyString { 17, "Colour Strings \"My String\"" };

// Speaker fonts: face name, style text ("[]", "[fsBold]", "[fsItalic]", "[fsBold,fsItalic]"), size.
inline constexpr Row kFont1 { 19, "Font 1" };
inline constexpr Row kStyle1 { 20, "Style 1" };
inline constexpr Row kSize1 { 21, "Size 1" };
inline constexpr Row kFont2 { 23, "Font 2" };
inline constexpr Row kStyle2 { 24, "Style 2" };
inline constexpr Row kSize2 { 25, "Size 2" };
inline constexpr Row kFont3 { 27, "Font 3" };
inline constexpr Row kStyle3 { 28, "Style 3" };
inline constexpr Row kSize3 { 29, "Size 3" };

// Path of the exchange file of the external-file feed; the last row any reader looks at.
inline constexpr Row kAdres { 31, "Adres" };

inline constexpr int kRowCount = 31;

// Every keyed row in file order (the spare rows 1, 4-6, 10-11, 18, 22, 26, 30 carry no key).
inline constexpr std::array<Row, 21> kAllRows {
    kVisualEffect,
    kSoundEffect,
    kColourMainBackground,
    kColourOutputBackground,
    kColourInputBackground,
    kColourSpeakCaption,
    kColourCancelCaption,
    kColourEnRusCaption,
    kColourUser,
    kColourCpu,
    kColourMyString,
    kFont1,
    kStyle1,
    kSize1,
    kFont2,
    kStyle2,
    kSize2,
    kFont3,
    kStyle3,
    kSize3,
    kAdres,
};

// The four style texts, in the order in which the readers compare them.
inline constexpr std::string_view kStyleRegular = "[]";
inline constexpr std::string_view kStyleItalic = "[fsItalic]";
inline constexpr std::string_view kStyleBold = "[fsBold]";
inline constexpr std::string_view kStyleBoldItalic = "[fsBold,fsItalic]";

inline constexpr std::string_view kYes = "Yes";
inline constexpr std::string_view kNo = "No";

} // namespace kvelar::config_rows
