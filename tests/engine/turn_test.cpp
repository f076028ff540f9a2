// The turn: normalisation, echo, repetition, censorship, personal topics, end-of-turn updates.

#include "dialogue_fixture.h"

namespace kvelar::test {
namespace {

using TurnTest = DialogueTest;

TEST_F(TurnTest, NormalisesTheLineBeforeShowingLoggingAndStoringIt)
{
    struct Case {
        const char* typed;
        const char* normalised;
    };
    // Normalisation raises the first letter (Cyrillic ё included, Latin not) and ends the line
    // with a full stop unless it already ends in ?, ! or .... A trailing comma is replaced by the
    // stop.
    const Case cases[] = {
        { "привет", "Привет." },
        { "ну ладно,", "Ну ладно." },
        { "Как дела?", "Как дела?" },
        { "Ура!", "Ура!" },
        { "ёлки", "Ёлки." },
        { "hello", "hello." },
        { "5 минут", "5 минут." },
        { "так...", "Так..." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing shown makes shown[0] this turn's echo of the user line.
        host.shown.clear();
        say(c.typed);
        EXPECT_EQ(u(dialogue.userLine()), c.normalised);
        ASSERT_GE(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].speaker, Speaker::User);
        EXPECT_EQ(host.shown[0].text, c.normalised);
    }
    // The first turn learns nothing (no previous bot line); the second is stored normalised.
    EXPECT_EQ(fileLines("Words.Dat").at(1), "НУ ЛАДНО.^");
}

TEST_F(TurnTest, EchoesAndLogsBothLinesWithTimeAndSpeakerTags)
{
    say("привет");
    // The button sound plays first, then the sound of the bot's line.
    EXPECT_EQ(sound.played.front(), "Sound\\Button3.wav");
    EXPECT_EQ(sound.played.at(1), "Sound\\CpuSound.wav");
    const auto& log = dialogue.transcript();
    ASSERT_EQ(log.count(), 2);
    EXPECT_EQ(u(log.line(0)), "[10:00:00] USER:     Привет.");
    EXPECT_EQ(u(log.line(1)), "[10:00:00] CPU:     Запасной ответ.");
    // After a full turn the busy flag is cleared, the input is cleared once and the random source
    // is reseeded once.
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.inputClears, 1);
    EXPECT_EQ(random.reseeds, 1);
}

TEST_F(TurnTest, EndOfTurnStoresThePreviousLinesAndResetsTheIdleCounter)
{
    for (int i = 0; i < 5; ++i)
        dialogue.idleTick();
    EXPECT_EQ(dialogue.idleTicks(), 5);
    // The turn stores both lines as the previous pair and resets the five idle ticks to 0.
    say("привет");
    EXPECT_EQ(u(dialogue.prevUserLine()), "Привет.");
    EXPECT_EQ(u(dialogue.prevBotLine()), "Запасной ответ.");
    EXPECT_EQ(u(dialogue.lastBotLine()), "Запасной ответ.");
    EXPECT_EQ(dialogue.idleTicks(), 0);
}

TEST_F(TurnTest, EmptyCapturedLineStartsNoTurnAndWritesNothing)
{
    const std::string wordsBefore = dir.read("Base/Words.Dat");
    // An empty line in CPU-CPU mode returns before any echo, sound or learning, and it creates no
    // exchange file.
    dialogue.speak({}, DialogueMode::CpuCpu, "exchange.txt");
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(dialogue.transcript().count(), 0);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "exchange.txt"));
    EXPECT_EQ(dir.read("Base/Words.Dat"), wordsBefore);
}

TEST_F(TurnTest, RepetitionInAnyCaseAnswersFromPovtorAndLearnsNothing)
{
    say("как погода");
    const std::string wordsAfterFirst = dir.read("Base/Words.Dat");
    // Repetition ignores case: the upper-case line matches the stored previous line, and Words.Dat
    // is left as it was.
    say("КАК ПОГОДА");
    EXPECT_EQ(bot(), "Ты повторяешься.");
    EXPECT_EQ(dir.read("Base/Words.Dat"), wordsAfterFirst);
}

TEST_F(TurnTest, AbuseAnswersFromXAndIsRecordedInCollection)
{
    say("ты трус");
    EXPECT_EQ(bot(), "Не ругайся.");
    // Collection.Dat gets the normalised line after a >>> marker.
    EXPECT_EQ(fileLines("Collection.Dat"), std::vector<std::string> { ">>> Ты трус." });
    // Nothing learned, no follow-up remark armed (remark flag 0).
    EXPECT_EQ(fileLines("Words.Dat").size(), 1u);
    EXPECT_FALSE(host.enabled(TimerId::T9));

    say("трус"); // "Трус." has no space before the word
    EXPECT_EQ(bot(), "Запасной ответ.");
    EXPECT_EQ(fileLines("Collection.Dat").size(), 1u);
}

TEST_F(TurnTest, RepeatedAbuseIsARepetitionFirst)
{
    say("ты дура");
    // The repetition check runs before censorship, so the second abusive line is not recorded
    // again.
    say("ТЫ ДУРА");
    EXPECT_EQ(bot(), "Ты повторяешься.");
    EXPECT_EQ(fileLines("Collection.Dat").size(), 1u);
}

TEST_F(TurnTest, MissingStockListStopsTheTurnAfterTheEcho)
{
    std::filesystem::remove(dir.path() / "Base/X.Dat");
    // The turn throws on the missing X.Dat after the user line is echoed and logged, and before
    // any end-of-turn updates.
    EXPECT_THROW(say("ты дура"), PlatformError);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(dialogue.transcript().count(), 1);
    EXPECT_TRUE(host.busy); // stays until a later turn ends
    EXPECT_TRUE(dialogue.prevUserLine().empty());
    stock("X.Dat", { "Не ругайся." });
    // prevUserLine stayed empty, so the same line is not a repeat; this turn completes and clears
    // busy.
    say("ты дура");
    EXPECT_FALSE(host.busy);
}

// The exchange file reaches the turn without the input line's guard: a line with a control
// character starts no turn, so nothing of it is shown, logged, learned or recorded.
TEST_F(TurnTest, ALineWithAControlCharacterStartsNoTurnAndATabIsASpace)
{
    say("первая строка");
    const std::string words = dir.read("Base/Words.Dat");
    const std::string w2 = dir.read("Base/W2.Dat");
    // The NUL is appended by hand because cp takes a C string and would stop at it.
    std::string nul = cp("ноль");
    nul += '\0';
    for (const std::string& line :
        { cp("очисти \x1b[2J экран"), cp("два\rслова"), nul, cp("удаление\x7f") }) {
        // An escape, a carriage return, a NUL or a DEL each makes speak return false without
        // creating the exchange file.
        EXPECT_FALSE(dialogue.speak(line, DialogueMode::CpuCpu, "Txt.Dat")) << u(line);
    }
    // Only the first turn's two lines are in the transcript, and Words.Dat and W2.Dat are
    // unchanged.
    EXPECT_EQ(dialogue.transcript().count(), 2);
    EXPECT_EQ(dir.read("Base/Words.Dat"), words);
    EXPECT_EQ(dir.read("Base/W2.Dat"), w2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Txt.Dat"));

    // A tab is turned into a space before normalisation, and the line is then stored in W2.Dat.
    EXPECT_TRUE(dialogue.speak(cp("через\tтабуляцию")));
    EXPECT_EQ(u(dialogue.userLine()), "Через табуляцию.");
    EXPECT_EQ(fileLines("W2.Dat").back(), "Через табуляцию.");
}

} // namespace
} // namespace kvelar::test
