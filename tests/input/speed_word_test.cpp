#include "codepage.h"
#include "errors.h"
#include "speed_word.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>

using namespace kvelar;
using kvelar::test::cp;
using speedword::Key;

namespace {

Lines dict(std::initializer_list<const char*> utf8)
{
    Lines out;
    for (const char* e : utf8)
        out.push_back(cp(e));
    return out;
}

std::string shown(const std::optional<std::string>& entry)
{
    return entry ? cp1251::toUtf8(*entry) : std::string("[NONE]");
}

} // namespace

TEST(SpeedWordSearch, CompletesTheLastWordFromTheFirstMatchingEntry)
{
    const Lines d = dict({ "ПРОСТО", "привет" });
    speedword::State s;
    s.completionIndex = -1;

    EXPECT_EQ(shown(speedword::search(d, cp("Я хочу пр"), s)), "ПРОСТО");
    EXPECT_EQ(s.completionIndex, 0);
    EXPECT_EQ(cp1251::toUtf8(s.wordPrefix), "пр");
    EXPECT_EQ(cp1251::toUtf8(s.completionText), "ОСТО");
    // F5 appends the rest in lower case; the typed part stays as typed.
    EXPECT_EQ(cp1251::toUtf8(cp("Я хочу пр") + cp1251::lower(s.completionText)), "Я хочу просто");
}

TEST(SpeedWordSearch, WordsAndSeparators)
{
    struct Case {
        const char* line;
        const char* entry; // the dictionary's only entry
        const char* expected; // panel text
        const char* rest; // completionText after the search
    };
    const Case cases[] = {
        { "как-ниб", "как-нибудь", "как-нибудь", "удь" }, // a hyphen belongs to the word
        { "ну:да", "НУ:ДАЛЬШЕ", "НУ:ДАЛЬШЕ", "ЛЬШЕ" },
        { "доб", "Добрый день", "Добрый день", "рый день" }, // across the entry's space
        { "Добрый де", "Добрый день", "[NONE]", "" }, // the word is "де" alone
        { "ёж", "ЁЖИК", "ЁЖИК", "ИК" },
        { "xy", "XYZ", "XYZ", "Z" },
        { "при", "при", "при", "" }, // an entry equal to the word
        { "приветик", "привет", "[NONE]", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        speedword::State s;
        s.completionIndex = -1;
        EXPECT_EQ(shown(speedword::search(dict({ c.entry }), cp(c.line), s)), c.expected);
        EXPECT_EQ(cp1251::toUtf8(s.completionText), c.rest);
        EXPECT_EQ(s.completionIndex, std::string(c.expected) == "[NONE]" ? -1 : 0);
    }
}

TEST(SpeedWordSearch, EmptyLineOrTrailingSeparatorKeepsTheLastCompletionText)
{
    const Lines d = dict({ "привет" });
    for (const char* line : { "", "при ", "при,", "при.", "при!", "при?" }) {
        SCOPED_TRACE(line);
        speedword::State s;
        s.completionIndex = 0;
        s.completionText = cp("вет");
        EXPECT_FALSE(speedword::search(d, cp(line), s));
        EXPECT_EQ(s.completionIndex, -1);
        EXPECT_EQ(cp1251::toUtf8(s.completionText), "вет");
    }
}

TEST(SpeedWordSearch, ResumesAfterTheLastMatchAndRunsOut)
{
    const Lines d = dict({ "при", "книга", "", "приз", "пр" });
    speedword::State s;
    s.completionIndex = -1;
    EXPECT_EQ(shown(speedword::search(d, cp("при"), s)), "при");
    // Nothing was appended (empty rest), so the line is unchanged and the next search moves on.
    EXPECT_EQ(shown(speedword::search(d, cp("при"), s)), "приз");
    EXPECT_EQ(s.completionIndex, 3);
    s.completionText = cp("stale");
    EXPECT_FALSE(speedword::search(d, cp("при"), s));
    EXPECT_EQ(s.completionIndex, -1);
    EXPECT_EQ(s.completionText, "");

    speedword::State empty;
    EXPECT_FALSE(speedword::search({}, cp("при"), empty));
}

// The arrow keys from a match at entry m: what panel 0 shows at once, and what the search that
// follows finds. Every entry but "книга" matches "при".
TEST(SpeedWordKeys, MovesThroughTheDictionary)
{
    const Lines d = dict({ "привет", "пример", "книга", "приз", "принц", "прибой" });
    struct Case {
        const char* name;
        int from; // completionIndex before the key
        Key key;
        const char* atOnce;
        const char* thenFound;
        int foundIndex;
    };
    const Case cases[] = {
        { "down skips one", 0, Key::Down, "пример", "приз", 3 },
        { "down shows the non-matching entry", 1, Key::Down, "книга", "приз", 3 },
        { "up from 4 resumes at 3", 4, Key::Up, "книга", "приз", 3 },
        { "up from 5 shows 3, finds 4", 5, Key::Up, "приз", "принц", 4 },
        { "up from 1 clamps to 0", 1, Key::Up, "привет", "пример", 1 },
        { "up from 0 clamps to 0", 0, Key::Up, "привет", "пример", 1 },
        { "other key goes to the next match", 1, Key::Other, "пример", "приз", 3 },
        { "other key after no match", -1, Key::Other, "привет", "пример", 1 },
        { "down from the last entry", 5, Key::Down, "прибой", "[NONE]", -1 },
        { "index left beyond a shorter list", 40, Key::Other, "прибой", "[NONE]", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        speedword::State s;
        s.completionIndex = c.from;
        EXPECT_EQ(shown(speedword::keyDown(d, true, c.key, s)), c.atOnce);
        EXPECT_EQ(shown(speedword::search(d, cp("при"), s)), c.thenFound);
        EXPECT_EQ(s.completionIndex, c.foundIndex);
    }
}

TEST(SpeedWordKeys, DoNothingWhenOffOrEmpty)
{
    speedword::State s;
    s.completionIndex = 2;
    EXPECT_FALSE(speedword::keyDown(dict({ "а", "б", "в" }), false, Key::Down, s));
    EXPECT_FALSE(speedword::keyDown({}, true, Key::Down, s));
    EXPECT_EQ(s.completionIndex, 2);
}

TEST(SpeedWordDictionary, LoadsEveryLineAsItIs)
{
    test::TempWorkDir dir;
    dir.write("Base/dictionary.dat", cp("Привет\r\n  пробел \rпустая:\n\nпоследняя\r\n"));
    EXPECT_EQ(speedword::loadDictionary(), dict({ "Привет", "  пробел ", "пустая:", "", "последняя" }));

    dir.write("Base/dictionary.dat", cp("без конца"));
    EXPECT_EQ(speedword::loadDictionary(), dict({ "без конца" }));

    // Only the final line ending ends no entry; an empty line before it is one.
    dir.write("Base/dictionary.dat", cp("слово\r\n\r\n"));
    EXPECT_EQ(speedword::loadDictionary(), dict({ "слово", "" }));

    // A list saved by a Linux editor in UTF-8.
    dir.write("Base/dictionary.dat", "ёлка\nЖУК\n");
    EXPECT_EQ(speedword::loadDictionary(), dict({ "ёлка", "ЖУК" }));

    dir.write("Base/dictionary.dat", "");
    EXPECT_TRUE(speedword::loadDictionary().empty());

    std::filesystem::remove(dir.path() / "Base/dictionary.dat");
    EXPECT_THROW(speedword::loadDictionary(), PlatformError);
}
