// The base check: each kind of finding at its line, nothing on a clean base.

#include "base_check.h"
#include "dialogue_fixture.h"

namespace kvelar::test {
namespace {

class BaseCheckTest : public DialogueTest {
protected:
    BaseCheckTest() { stock("dictionary.dat", { "пока", "скот", "котлета", "кот", "подождать", "поспать" }); }

    // "file:line: message" in UTF-8.
    std::vector<std::string> findings() const
    {
        std::vector<std::string> out;
        for (const auto& f : check::checkBase(dir.path() / "Base"))
            out.push_back(f.file + ":" + std::to_string(f.line) + ": " + u(f.message));
        return out;
    }
};

TEST_F(BaseCheckTest, ACleanBaseHasNoFindings)
{
    words({ "HEADER", "ПРИВЕТ^Привет!;Здравствуй.|Как дела?;@", "_ХОРОШО.^Рад за тебя.;", "КЛЮЧ.^",
        "ПОКА.^Пока!;@", "СПАТЬ^Спокойной ночи.;", "СКОТ^Му.;", "КОТ^Мяу.;" }); // «СКОТ» guards «КОТ»
    EXPECT_EQ(findings(), std::vector<std::string> {});
}

TEST_F(BaseCheckTest, EachFindingIsReportedAtItsLine)
{
    words({ "HEADER",
        "ПРИВЕТ^Привет!;", // 2
        "ПРИВЕТ, ДРУГ.^Здорово!;", // 3: shadowed by line 2 in both passes
        "ДРУГ ПРИВЕТ^Хм.;", // 4: shadowed too: the earlier key lies within its second word
        "КОТ^Мяу.;", // 5: fragment inside «СКОТ»
        "ПОКА^Пока!;@", // 6: exit mark on a common word
        "ТЕКСТ^без точки с запятой", // 7: no reply
        "БЕЗ КЛЮЧА", // 8
        "", // 9
        "ДВА^А;Б|В|Г;", // 10: two '|'
        "ТРИ^А;@Б;", // 11: '@' inside
        "_ВЕТКА^Да.;@", // 12: exit mark on a branch line
        "ЧЕТЫРЕ^А;хвост", // 13: text after the last ';'
        "ПЯТЬ_ШЕСТЬ^А;" }); // 14: reserved character in the key
    stock("W2.Dat", { "Один.", "", "Два.", "Один.", "Три^" });
    dir.write("Base/AI.dat", "\xd0\x90\xe2\x82\xac\r\n"); // UTF-8 «А€»: € fits 1251, so ...
    dir.write("Base/Pause.Dat", "\xd0\x90\xe2\x98\x83\r\n\xd0\x91\r\n"); // ... but ☃ does not
    std::filesystem::remove(dir.path() / "Base/Povtor.Dat");

    const std::vector<std::pair<std::string, std::string>> expected {
        { "Words.Dat:3:", "«ПРИВЕТ» в строке 2" },
        { "Words.Dat:4:", "«ПРИВЕТ» в строке 2" },
        { "Words.Dat:5:", "«СКОТ»" },
        { "Words.Dat:6:", "знак выхода «@» на ключе «ПОКА»" },
        { "Words.Dat:7:", "нет ни одного ответа" },
        { "Words.Dat:8:", "нет знака «^»" },
        { "Words.Dat:9:", "пустая строка" },
        { "Words.Dat:10:", "больше одного «|»" },
        { "Words.Dat:11:", "знак «@» не в конце строки" },
        { "Words.Dat:12:", "на строке ветви не действует" },
        { "Words.Dat:13:", "«хвост»" },
        { "Words.Dat:14:", "в ключе знак «_»" },
        { "W2.Dat:2:", "пустая строка" },
        { "W2.Dat:4:", "повтор строки 1" },
        { "W2.Dat:5:", "зарезервированный знак «^»" },
        { "Povtor.Dat:0:", "файла нет" },
        { "Pause.Dat:1:", "U+2603" },
    };
    const auto got = findings();
    for (const auto& [where, what] : expected) {
        SCOPED_TRACE(where + " " + what);
        EXPECT_TRUE(std::any_of(got.begin(), got.end(),
            [&](const std::string& f) { return f.starts_with(where) && f.find(what) != std::string::npos; }));
    }
    EXPECT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
}

// A character 1251 cannot hold, written in RTF as \uN, is found on its paragraph.
TEST_F(BaseCheckTest, AnRtfCharacterOutsideTheCodePageIsFoundOnItsLine)
{
    dir.write("Base/Begin.dat", "{\\rtf1\\ansi\\ansicpg1251 \\u1055?\\par \\u9731?\\par}");
    const auto got = findings();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].starts_with("Begin.dat:2:")) << got[0];
}

} // namespace
} // namespace kvelar::test
