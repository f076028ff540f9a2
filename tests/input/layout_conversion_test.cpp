#include "codepage.h"
#include "layout_conversion.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace kvelar;
using kvelar::test::cp;

namespace {

struct Case {
    const char* typed; // UTF-8
    const char* expected; // UTF-8
};

} // namespace

// Every key of the table, row by row as on the keyboard, written as the letters the user meant.
TEST(LayoutConversion, ConvertsEveryKeyOfTheTable)
{
    const Case cases[] = {
        { "`qwertyuiop[]", "ёйцукенгшщзхъ" },
        { "~QWERTYUIOP{}", "ЁЙЦУКЕНГШЩЗХЪ" },
        { "asdfghjkl;", "фывапролдж" },
        { "ASDFGHJKL:\"", "ФЫВАПРОЛДЖЭ" },
        { "zxcvbnm<>", "ячсмитьбю" },
        { "ZXCVBNM", "ЯЧСМИТЬ" },
        { "/@#$^&\\|", ".\"№;:?\\/" },
        // The departures users rely on: these stay as typed, and < > give lower-case letters.
        { "',.?", "',.?" },
        { "<>", "бю" },
        // Ordinary lines.
        { "ghbdtn", "привет" },
        { "Ghbdtn", "Привет" },
        { "ghbdtn, vbh!", "привет, мир!" },
        { "Ntcn 123", "Тест 123" },
        { "0123456789 !%*()-_=+", "0123456789 !%*()-_=+" },
        { "", "" },
        { "Уже по-русски", "Уже по-русски" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string typed = cp(c.typed);
        const std::string got = layout::convert(typed);
        EXPECT_EQ(got.size(), typed.size());
        EXPECT_EQ(cp1251::toUtf8(got), c.expected);
    }
}

// Exactly 70 byte values change, and nothing outside the table does: control characters and every
// byte from 0x80 on (Cyrillic among them) pass through.
TEST(LayoutConversion, LeavesEveryOtherByteAlone)
{
    std::set<unsigned char> keys;
    for (const auto& k : layout::kKeys)
        keys.insert(static_cast<unsigned char>(k.typed));
    EXPECT_EQ(keys.size(), 71u) << "a key listed twice";

    int changed = 0;
    for (int v = 0; v < 256; ++v) {
        const char c = static_cast<char>(v);
        if (layout::convert(c) != c)
            ++changed;
        if (v < 0x20 || v >= 0x80) {
            EXPECT_EQ(layout::convert(c), c) << "byte " << v;
        }
    }
    EXPECT_EQ(changed, 70);
    EXPECT_EQ(layout::convert('\\'), '\\');
}

// One pass per click: a result is not converted again until the next click.
TEST(LayoutConversion, SecondClickConvertsResultsAgain)
{
    struct Twice {
        const char* typed;
        const char* first; // 1251 (ASCII here)
        const char* second; // UTF-8
    };
    const Twice cases[] = { { "$", ";", "ж" }, { "@", "\"", "Э" }, { "^", ":", "Ж" }, { "|", "/", "." } };
    for (const Twice& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string once = layout::convert(std::string(c.typed));
        EXPECT_EQ(once, c.first);
        EXPECT_EQ(cp1251::toUtf8(layout::convert(once)), c.second);
    }
    EXPECT_EQ(layout::convert(cp("привет")), cp("привет"));
}
