// Start-up count, statistics and the reserved-character guard of the input line.

#include "base_stats.h"
#include "dialogue_fixture.h"

namespace kvelar::test {
namespace {

using BaseStatsTest = DialogueTest;

TEST_F(BaseStatsTest, CountsMainPhrasesAndBranches)
{
    words({ "_HEADER", "А.^а;", "_Б.^б;", "__В.^", "КЛЮЧ.^", "", "Г.^г;" });
    const BaseCount count = countBase();
    EXPECT_EQ(count.mainPhrases, 4); // an empty line counts as a main phrase; the header not at all
    EXPECT_EQ(count.branches, 2);
    EXPECT_EQ(u(baseCountText(count)), "Программе известно:   [главные фразы - 4   ветки - 2]");
}

TEST_F(BaseStatsTest, StatisticsAddStockLinesAndReplies)
{
    // 10 lines with 20 ';' in all (the header's own ';' is not counted), six stock lists of 5 lines.
    words({ "HEADER;;", "А^1;2;3;", "Б^1;2;3;", "В^1;2;3;", "Г^1;2;3;", "Д^1;2;3;", "Е^1;2;3;", "Ж^1;2;",
        "З^", "И^" });
    for (const char* name : { "BigString.Dat", "Pause.Dat", "Povtor.Dat", "W1.Dat", "W2.Dat", "X.Dat" })
        stock(name, { "1", "2", "3", "4", "5" });
    stock("AI.dat", { "не", "считается" });
    const BaseStatistics stats = baseStatistics();
    EXPECT_EQ(stats.incoming, 9);
    EXPECT_EQ(stats.outgoing, 50);
    EXPECT_EQ(stats.total, 59);
}

TEST_F(BaseStatsTest, MissingFileIsReported)
{
    std::filesystem::remove(dir.path() / "Base/X.Dat");
    EXPECT_THROW(baseStatistics(), PlatformError);
    std::filesystem::remove(dir.path() / "Base/Words.Dat");
    EXPECT_THROW(countBase(), PlatformError);
}

TEST(InputGuard, ScansOneCharacterPerTickAndWraps)
{
    InputGuard guard;
    std::vector<int> positions;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(guard.tick("abc"));
        positions.push_back(guard.position() == 0 ? 3 : guard.position());
    }
    EXPECT_EQ(positions, (std::vector<int> { 1, 2, 3, 1, 2, 3 }));

    guard.tick("abcdef");
    guard.tick("abcdef"); // examined position 2
    EXPECT_FALSE(guard.tick("ab")); // shorter than the position: back to the first character
    EXPECT_EQ(guard.position(), 1);
    EXPECT_FALSE(guard.tick(""));
    EXPECT_EQ(guard.position(), 1);
}

TEST(InputGuard, FindsEachReservedCharacterWithinOneSweep)
{
    for (char reserved : std::string("^_;@|")) {
        SCOPED_TRACE(reserved);
        InputGuard guard;
        const std::string text = std::string("abc") + reserved + "de";
        bool found = false;
        for (int i = 0; i < 6 && !found; ++i)
            found = guard.tick(text);
        EXPECT_TRUE(found);
    }
    InputGuard guard;
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(guard.tick(cp("Обычный текст, без знаков!")));
}

} // namespace
} // namespace kvelar::test
