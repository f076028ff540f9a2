/*
 * Checks how values read from Config.ini are understood: font style texts in square brackets, and
 * Yes/No switches. A style text must match one of four spellings whole, with only letter case
 * free, and styleText's output for each bold and italic pair must read back as the same pair.
 * Switches are read two ways, for the configuration check box and for the start effect, and the
 * table shows where the two readings part.
 */
#include "codepage.h"
#include "config_values.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using kvelar::config_values::FontStyle;
namespace values = kvelar::config_values;

TEST(ConfigValues, StyleTextsAreComparedWholeIgnoringCase)
{
    struct Case {
        std::string value;
        std::optional<FontStyle> style;
    };
    // Any text other than the four exact forms, even reordered or padded, reads as no style at all
    // (nullopt) rather than as Regular.
    const std::vector<Case> cases {
        { "[]", FontStyle::Regular },
        { "[fsBold]", FontStyle::Bold },
        { "[FSBOLD]", FontStyle::Bold },
        { "[fsbold]", FontStyle::Bold },
        { "[fsItalic]", FontStyle::Italic },
        { "[fsBold,fsItalic]", FontStyle::BoldItalic },
        { "[FSBOLD,FSITALIC]", FontStyle::BoldItalic },
        { "[fsItalic,fsBold]", std::nullopt }, // the order inside the brackets matters
        { "[fsBold, fsItalic]", std::nullopt }, // so does a blank
        { " []", std::nullopt },
        { "[fsUnderline]", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(values::readStyleText(c.value), c.style);
    }
    // A round trip over all four combinations: bold holds exactly for Bold and BoldItalic, and
    // italic exactly for Italic and BoldItalic.
    for (bool bold : { false, true })
        for (bool italic : { false, true }) {
            const auto back = values::readStyleText(values::styleText(bold, italic));
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back == FontStyle::Bold || *back == FontStyle::BoldItalic, bold);
            EXPECT_EQ(*back == FontStyle::Italic || *back == FontStyle::BoldItalic, italic);
        }
}

TEST(ConfigValues, SwitchesReadTheWayEachProgramReadsThem)
{
    struct Case {
        std::string value;
        bool ticked; // kvelar-config's check box
        bool effectRuns; // kvelar's start-of-dialogue effect
    };
    // Only Yes, in any letter case, ticks the box, and only No, in any case, stops the effect.
    // Anything else, including an empty value or one with a trailing blank, leaves the box clear
    // and the effect running.
    const std::vector<Case> cases {
        { "Yes", true, true },
        { "yes", true, true },
        { "YES", true, true },
        { "No", false, false },
        { "no", false, false },
        { "nO", false, false },
        { "", false, true },
        { "Yes ", false, true },
        { "1", false, true },
        { "Nope", false, true },
        { kvelar::cp1251::fromUtf8("Да"), false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(values::switchTicked(c.value), c.ticked);
        EXPECT_EQ(values::startEffectRuns(c.value), c.effectRuns);
    }
}
