/*
 * Tests SettingsList: loading bytes or a file into lines, reading a row's value, setting a value
 * by key, saving, and turning text into an integer. Loading splits on CR LF, CR or LF, stops at
 * the first NUL, converts UTF-8 text to code page 1251 and keeps other bytes as they are. Rows are
 * numbered from 1. A row's value is the text after its first '=', or the whole line when there is
 * none. Errors arrive as exceptions whose messages are compared through messageOf.
 */
#include "codepage.h"
#include "config_rows.h"
#include "errors.h"
#include "settings_list.h"
#include "test_support.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using kvelar::PlatformError;
using kvelar::SettingsList;
using kvelar::test::cp;
using kvelar::test::messageOf;
using kvelar::test::TempWorkDir;
using Lines = std::vector<std::string>;

namespace {

// Builds a list straight from bytes, without touching the file system.
SettingsList listOf(std::string_view bytes)
{
    SettingsList list;
    list.loadFromBytes(bytes);
    return list;
}

} // namespace

TEST(SettingsListLoad, SplitsLinesLikeThePlatform)
{
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    // A final line end adds no empty line, but each further end does, so "\r\n\r\nx\r\n\r\n" gives
    // two blank lines, x and one blank line. CR CR LF reads as CR followed by CR LF, giving one
    // blank line. LF CR is two separate ends.
    const std::vector<Case> cases {
        { "empty file", "", {} },
        { "one line, no end", "a", { "a" } },
        { "CR LF, CR and LF mixed", "a\r\nb\rc\nd", { "a", "b", "c", "d" } },
        { "last end does not add a line", "a\r\n", { "a" } },
        { "blank lines count", "\r\n\r\nx\r\n\r\n", { "", "", "x", "" } },
        { "CR CR LF is a blank line between", "a\r\r\nb", { "a", "", "b" } },
        { "LF CR is two ends", "a\n\rb", { "a", "", "b" } },
        { "NUL ends the text", std::string("a\r\nb\0c\r\nd", 10), { "a", "b" } },
        { "NUL at the start", std::string("\0a\r\n", 4), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listOf(c.bytes).lines(), c.lines);
    }
}

TEST(SettingsListLoad, NulCutComesFirstThenUtf8Rule)
{
    // Only the text before NUL decides the encoding: the 1251 junk after it is gone already.
    std::string bytes = "Font 1=\xD0\x90\xD1\x80\xD0\xB8\xD0\xB0\xD0\xBB";
    // Valid UTF-8 is followed by a NUL and two high bytes. If those bytes were kept, the text
    // would no longer be valid UTF-8 and would stay as raw 1251 bytes instead of being converted.
    bytes += std::string("\0\xC0\xFF", 3);
    EXPECT_EQ(listOf(bytes).lines(), Lines { cp("Font 1=Ариал") });
}

TEST(SettingsListLoad, Utf8TextIsConvertedAnd1251TextKept)
{
    const std::string in1251 = cp("Font 1=Ариал") + "\r\n";
    EXPECT_EQ(listOf(in1251).lines(), Lines { cp("Font 1=Ариал") });
    EXPECT_EQ(listOf("Font 1=Ариал\n").lines(), Lines { cp("Font 1=Ариал") });
    // A UTF-8 byte order mark is dropped rather than kept as part of the first key.
    EXPECT_EQ(listOf("\xEF\xBB\xBFVisual effect=Yes\r\n").lines(), Lines { "Visual effect=Yes" });
}

TEST(SettingsListLoad, BinaryJunkAndAHugeLineLoseNothingBeforeTheirEnd)
{
    // 10u << 20 puts 10 MiB of x after the key.
    std::string huge = "Adres=" + std::string(10u << 20, 'x');
    // The trailing high and control bytes have no line end and are not valid UTF-8, yet they come
    // back unchanged as the third line.
    const SettingsList list = listOf("Visual effect=Yes\r\n" + huge + "\r\n\xC0\xFF\x01\x7F");
    ASSERT_EQ(list.lines().size(), 3u);
    // rowValue drops the "Adres=" prefix, leaving exactly the 10 MiB of x.
    EXPECT_EQ(list.rowValue(2).size(), 10u << 20);
    EXPECT_EQ(list.rowValue(3), "\xC0\xFF\x01\x7F");
}

TEST(SettingsListLoad, MissingFileFailsAndEmptiesTheList)
{
    TempWorkDir dir;
    SettingsList list = listOf("a=1\r\nb=2\r\n");
    // A failed load throws with this message and leaves the list empty, with none of its two
    // earlier lines.
    EXPECT_EQ(messageOf([&] { list.load("Config.ini"); }), "Cannot open file Config.ini");
    EXPECT_TRUE(list.empty());
    // Starting from the empty list, the next save holds only the keys written since.
    list.setByKey("Sound effect", "No");
    list.setByKey("Adres", "x");
    list.save("Config.ini");
    // Keys missing from an empty list are appended in the order they are written.
    EXPECT_EQ(dir.read("Config.ini"), "Sound effect=No\r\nAdres=x\r\n");
}

TEST(SettingsListLoad, FindsTheFileWithoutRegardToLetterCase)
{
    TempWorkDir dir;
    // Only the upper-case name exists on disk, and loading "Config.ini" must still find it.
    dir.write("CONFIG.INI", "Visual effect=No\r\n");
    SettingsList list;
    list.load("Config.ini");
    EXPECT_EQ(list.rowValue(1), "No");
}

TEST(SettingsListRowValue, ReadsTheRowWhateverItsKey)
{
    const SettingsList list = listOf("spare\r\n"
                                     "Font 1=MS Sans Serif\r\n" // any key: readers never look at it
                                     "12632256\r\n" // no '=': the whole line
                                     "Adres=C:\\a=b.txt\r\n" // everything after the first '='
                                     "=lead\r\n"
                                     "\r\n"
                                     "key=\r\n");
    EXPECT_EQ(list.rowValue(1), "spare");
    EXPECT_EQ(list.rowValue(2), "MS Sans Serif");
    EXPECT_EQ(list.rowValue(3), "12632256");
    EXPECT_EQ(list.rowValue(4), "C:\\a=b.txt");
    EXPECT_EQ(list.rowValue(5), "lead");
    // An empty line and a key with nothing after '=' both read as empty.
    EXPECT_EQ(list.rowValue(6), "");
    EXPECT_EQ(list.rowValue(7), "");
}

TEST(SettingsListRowValue, EmptyListReadsEmptyShortListFails)
{
    const SettingsList empty;
    // An empty list reads as empty at any row, however large the number. Only a list with lines
    // checks bounds.
    for (int n : { 1, 3, 31, 1000 })
        EXPECT_EQ(empty.rowValue(n), "");

    std::string thirty;
    for (int i = 1; i <= 30; ++i)
        thirty += "k" + std::to_string(i) + "=v\r\n";
    const SettingsList list = listOf(thirty);
    EXPECT_EQ(list.rowValue(30), "v");
    // The message carries the 0-based index: row 31 of a 30-line list is index 30, row 2 of one
    // line is 1, and row 0 is -1.
    EXPECT_EQ(messageOf([&] { list.rowValue(31); }), "List index out of bounds (30)");
    EXPECT_EQ(messageOf([&] { listOf("one\r\n").rowValue(2); }), "List index out of bounds (1)");
    EXPECT_EQ(messageOf([&] { listOf("one\r\n").rowValue(0); }), "List index out of bounds (-1)");
}

TEST(SettingsListSetByKey, FindsTheKeyIgnoringCaseAndRespellsIt)
{
    struct Case {
        const char* name;
        std::string file;
        std::string key;
        Lines expected;
    };
    // A key is matched against the whole text before the first '=', with case folded for Latin and
    // Cyrillic letters. The first matching line is rewritten with the key as passed plus the
    // value. An unmatched key is appended as a new last line.
    const std::vector<Case> cases {
        { "same spelling", "a=1\r\nColour main background=0\r\n", "Colour main background",
            { "a=1", "Colour main background=V" } },
        { "other letter case is found and respelled", "COLOUR MAIN background=0\r\n",
            "Colour main background", { "Colour main background=V" } },
        { "Cyrillic letters compare without case", cp("ЦвЕт Фона=0\r\n"), cp("цвет фона"),
            { cp("цвет фона=V") } },
        { "ё and Ё are one letter", cp("Ёлка=0\r\n"), cp("ёлка"), { cp("ёлка=V") } },
        { "first of two matching lines", "k=1\r\nK=2\r\n", "k", { "k=V", "K=2" } },
        { "key found away from its row", "x\r\nx\r\nAdres=old\r\n", "adres", { "x", "x", "adres=V" } },
        { "line without '=' is no key", "Adres\r\n", "Adres", { "Adres", "Adres=V" } },
        { "name part must be whole", "Adres2=1\r\n Adres=2\r\n", "Adres",
            { "Adres2=1", " Adres=2", "Adres=V" } },
        { "missing key appended after the last line", "a=1\r\n\r\n", "b", { "a=1", "", "b=V" } },
        { "empty list", "", "b", { "b=V" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsList list = listOf(c.file);
        list.setByKey(c.key, "V");
        EXPECT_EQ(list.lines(), c.expected);
    }
}

TEST(SettingsListSetByKey, EmptyValueKeepsTheRowAndLineBreaksCannotShiftRows)
{
    SettingsList list = listOf("Adres=D:\\Txt.Dat\r\nnext=1\r\n");
    // An empty value still writes "Adres=", so the row stays where it is and keeps its number.
    list.setByKey("Adres", "");
    EXPECT_EQ(list.lines(), (Lines { "Adres=", "next=1" }));

    list.setByKey("Adres", std::string("a\r\nb\0c", 6));
    // CR, LF and NUL in a value each become a blank, so the value stays on one line: "a\r\nb\0c"
    // turns into "a  b c".
    EXPECT_EQ(list.lines(), (Lines { "Adres=a  b c", "next=1" }));
    // Reloading the serialised text shows that next=1 is still row 2.
    list.loadFromBytes(list.serialise());
    EXPECT_EQ(list.rowValue(2), "1");
}

TEST(SettingsListSave, EveryLineEndsWithCrLfAndReadsBack)
{
    TempWorkDir dir;
    // The stored text mixes a leading LF, a lone CR and a last line with no end.
    const std::string original = "\nVisual effect=Yes\rSound effect=No\r\n\r\n" + cp("Font 1=Ариал");
    dir.write("Config.ini", original);
    SettingsList list;
    list.load("Config.ini");
    list.save("Config.ini");
    const std::string saved = dir.read("Config.ini");
    // Every line is written back ending in CR LF, the last one included, and the leading empty
    // line is kept.
    EXPECT_EQ(saved, "\r\nVisual effect=Yes\r\nSound effect=No\r\n\r\n" + cp("Font 1=Ариал") + "\r\n");

    SettingsList again;
    again.load("Config.ini");
    EXPECT_EQ(again.lines(), list.lines());

    SettingsList empty;
    empty.save("Empty.ini");
    // An empty list saves an empty file, not a lone CR LF.
    EXPECT_EQ(dir.read("Empty.ini"), "");
}

TEST(SettingsListSave, FailureReportsAndLeavesTheOldFileWhole)
{
    TempWorkDir dir;
    dir.write("Config.ini", "Sound effect=Yes\r\n");
    dir.write("NotAFolder", "x");
    SettingsList list = listOf("Sound effect=No\r\n");
    EXPECT_EQ(
        messageOf([&] { list.save("NotAFolder\\Config.ini"); }), "Cannot create file NotAFolder\\Config.ini");
    EXPECT_EQ(list.lines(), Lines { "Sound effect=No" });

    // A folder standing where the file should be cannot be replaced either.
    std::filesystem::create_directory(dir.path() / "Dir.ini");
    EXPECT_EQ(messageOf([&] { list.save("Dir.ini"); }), "Cannot create file Dir.ini");
    // The folder is neither removed nor replaced, and the unrelated Config.ini still holds its old
    // bytes.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Dir.ini"));
    EXPECT_EQ(dir.read("Config.ini"), "Sound effect=Yes\r\n");
}

TEST(SettingsListFile, FortyLinesKeysFoundBeyondRow31)
{
    TempWorkDir dir;
    std::string text;
    for (int i = 1; i <= 31; ++i)
        text += "spare" + std::to_string(i) + "\r\n";
    for (int i = 32; i <= 40; ++i)
        text += (i == 35 ? std::string("sound EFFECT=Yes") : "extra" + std::to_string(i)) + "\r\n";
    dir.write("Config.ini", text);
    SettingsList list;
    list.load("Config.ini");
    EXPECT_EQ(list.lines().size(), 40u);
    EXPECT_EQ(list.rowValue(31), "spare31");
    list.setByKey("Sound effect", "No");
    // Index 34 is the 35th line: the key is found there and respelled, and no line is added.
    EXPECT_EQ(list.lines()[34], "Sound effect=No");
    EXPECT_EQ(list.lines().size(), 40u);
}

TEST(SettingsToInteger, ConvertsLikeThePlatform)
{
    struct Good {
        const char* text;
        int value;
    };
    // Accepted forms include leading blanks, a sign, leading zeros, $ or 0x hex, and the full
    // 32-bit range. Hex above 7FFFFFFF wraps round, so $FFFFFFFF is -1. The minimum is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before it is negated.
    for (const auto& [text, value] : std::vector<Good> {
             { "0", 0 },
             { "12632256", 12632256 },
             { "-16777201", -16777201 },
             { "+8", 8 },
             { "007", 7 },
             { "  42", 42 },
             { "2147483647", 2147483647 },
             { "-2147483648", -2147483647 - 1 },
             { "$FF", 255 },
             { "0x10", 16 },
             { "$FFFFFFFF", -1 },
             { "-$10", -16 },
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(kvelar::toInteger(text), value);
    }
    // Trailing blanks, decimals, exponents, values past 32 bits in either base, and a sign parted
    // from its digits all fail with one message quoting the text.
    for (const char* bad : { "", " ", "-", "+", "$", "0x", "12 ", "1.5", "1e3", "abc", "MS Sans Serif",
             "2147483648", "-2147483649", "99999999999999999999", "$100000000", "$FG", "- 1", "1-" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(messageOf([&] { kvelar::toInteger(bad); }),
            std::string("'") + bad + "' is not a valid integer value");
    }
}
