/*
 * Tests the 1251 code page helpers: case mapping limited to Latin, Russian Cyrillic and Ё, a
 * lossless UTF-8 round trip of every byte, '?' in place of anything 1251 cannot hold, and UTF-8
 * validity and detection. The ok flag of fromUtf8 is checked from both starting values, so the
 * tests show it is set on success as well as cleared on failure.
 */
#include "codepage.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <string>

using namespace kvelar;
using kvelar::test::cp;

namespace {

} // namespace

TEST(Codepage, CasingCoversLatinCyrillicAndYoOnly)
{
    EXPECT_EQ(cp1251::upper(cp("привет, World! ёжик 123")), cp("ПРИВЕТ, WORLD! ЁЖИК 123"));
    EXPECT_EQ(cp1251::lower(cp("ПРИВЕТ, WORLD! ЁЖИК 123")), cp("привет, world! ёжик 123"));
    EXPECT_EQ(
        cp1251::upper(cp("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")), cp("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));

    // Every byte outside the three ranges is left alone, Ukrainian and Belarusian letters included.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool latinLower = b >= 'a' && b <= 'z';
        const bool cyrLower = b >= 0xE0 || b == 0xB8;
        const bool latinUpper = b >= 'A' && b <= 'Z';
        const bool cyrUpper = (b >= 0xC0 && b < 0xE0) || b == 0xA8;
        if (!latinLower && !cyrLower) {
            EXPECT_EQ(cp1251::upper(c), c) << b;
        } else {
            // A lowercase byte must come back from upper then lower unchanged, so each one has
            // exactly one uppercase partner.
            EXPECT_EQ(cp1251::lower(cp1251::upper(c)), c) << b;
        }
        if (!latinUpper && !cyrUpper) {
            EXPECT_EQ(cp1251::lower(c), c) << b;
        }
        EXPECT_EQ(cp1251::isCyrillicLower(c), cyrLower) << b;
    }
    EXPECT_EQ(cp1251::upper(cp("іїєў")), cp("іїєў"));
}

TEST(Codepage, EveryByteSurvivesUtf8RoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1251::toUtf8(all);
    EXPECT_TRUE(cp1251::isValidUtf8(utf8));
    // Starting at false shows fromUtf8 itself sets the flag when every character converts.
    bool ok = false;
    EXPECT_EQ(cp1251::fromUtf8(utf8, &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cp1251::toUtf8(cp("Ёж №5 «ок» — €")), "Ёж №5 «ок» — €");
    // A byte with no 1251 character becomes U+FFFD, yet the round trip above still maps it back to
    // the same byte.
    EXPECT_EQ(cp1251::toUtf8("\x98"), "\xEF\xBF\xBD");
}

TEST(Codepage, CharactersOutside1251BecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* expected;
    } cases[] = {
        { "日本", "??" },
        { "a\xF0\x9F\x98\x80z", "a?z" }, // one character outside the BMP, one '?'
        { "\xC3\xA9t\xC3\xA9", "?t?" }, // é is not in 1251
        { "ab\xC3", "ab?" }, // truncated sequence
        { "\xC0\xAF", "??" }, // overlong form
        { "\xED\xA0\x80", "???" }, // encoded surrogate
        { "\xFF", "?" },
    };
    for (const auto& c : cases) {
        // Starting at true shows the flag is cleared by any bad or unencodable input.
        bool ok = true;
        EXPECT_EQ(cp1251::fromUtf8(c.utf8, &ok), c.expected) << c.utf8;
        EXPECT_FALSE(ok) << c.utf8;
    }
    EXPECT_FALSE(cp1251::canEncode(U'é'));
    EXPECT_TRUE(cp1251::canEncode(U'Ё'));
    EXPECT_TRUE(cp1251::canEncode(U'№'));
    EXPECT_EQ(cp1251::fromUnicode(U'я'), '\xFF');
    EXPECT_EQ(cp1251::fromUnicode(U'ß'), '?');
    EXPECT_EQ(cp1251::toUnicode('\xA8'), U'Ё');
}

TEST(Codepage, Utf8Detection)
{
    EXPECT_TRUE(cp1251::isValidUtf8("plain ascii"));
    // ASCII alone is valid UTF-8 but gives no sign of it, so detection needs multibyte sequences.
    EXPECT_FALSE(cp1251::looksLikeUtf8Text("plain ascii"));
    EXPECT_TRUE(cp1251::looksLikeUtf8Text("Привет"));
    // Russian text in 1251 is not valid UTF-8.
    EXPECT_FALSE(cp1251::looksLikeUtf8Text(cp("Привет, как дела? Хорошо.")));
    EXPECT_FALSE(cp1251::looksLikeUtf8Text(cp("Ёлка")));
    // An overlong three-byte form is rejected even though its bit pattern decodes.
    EXPECT_FALSE(cp1251::isValidUtf8("\xE0\x80\x80"));
    EXPECT_FALSE(cp1251::isValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
    EXPECT_TRUE(cp1251::isValidUtf8("\xF4\x8F\xBF\xBF"));
}
