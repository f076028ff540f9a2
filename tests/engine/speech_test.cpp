// Greeting, idle remark, transcript header, new dialogue and the log block of the exit sequence.

#include "dialogue_fixture.h"

namespace kvelar::test {
namespace {

using SpeechTest = DialogueTest;

// The scripted draws 1 and 2 are each used by one greet that stays silent; of the following pair
// 0, 0, the first lets the greeting through and the second picks its line.
TEST_F(SpeechTest, GreetingComesOnOneDrawOfThree)
{
    random.next({ 1, 2 });
    dialogue.greet();
    dialogue.greet();
    EXPECT_TRUE(host.shown.empty());
    random.next({ 0, 0 });
    dialogue.greet();
    EXPECT_EQ(host.botLines(), std::vector<std::string> { "Привет, я тут." });
    EXPECT_EQ(u(dialogue.transcript().line(0)), "[10:00:00] CPU:     Привет, я тут.");
    EXPECT_EQ(sound.played, std::vector<std::string> { "Sound\\CpuSound.wav" });
    // A greeting is shown, logged and sounded, but it leaves the last bot line and the idle
    // counter as they were.
    EXPECT_TRUE(dialogue.lastBotLine().empty()); // no turn state changes
    EXPECT_EQ(dialogue.idleTicks(), 0);
}

// A threshold is drawn again on every tick, so the remark comes on the first tick whose counter
// meets that tick's draw.
TEST_F(SpeechTest, IdleRemarkComesWhenTheCounterReachesAFreshThreshold)
{
    // Thresholds drawn as 90 + raw; at tick 89 even the lowest threshold is not reached.
    for (int i = 0; i < 89; ++i)
        dialogue.idleTick();
    EXPECT_TRUE(host.shown.empty());
    random.next({ 30 }); // threshold 120
    dialogue.idleTick();
    EXPECT_TRUE(host.shown.empty());
    // At tick 90 the drawn threshold is 120, so the counter keeps counting instead of resetting.
    EXPECT_EQ(dialogue.idleTicks(), 90);
    random.next({ 1, 0 }); // threshold 91, then the Pause.Dat line
    dialogue.idleTick();
    // The counter reaches 91 and meets the threshold 91, so the remark is shown and the counter
    // goes back to 0.
    EXPECT_EQ(host.botLines(), std::vector<std::string> { "Скучно." });
    EXPECT_EQ(dialogue.idleTicks(), 0);
    EXPECT_TRUE(dialogue.lastBotLine().empty());
    // Every recorded bound is 31 (thresholds 90 to 120) or 1 (the line pick), so the ticks drew
    // nothing else.
    for (int draw : random.bounds)
        EXPECT_TRUE(draw == 31 || draw == 1);
}

TEST_F(SpeechTest, IdleRemarkGoesThroughTheRepeatGuardAgainstTheLastTurn)
{
    // The turn's bot line and the idle remark share this text, so the guard treats the remark as a
    // repeat of the last turn.
    stock("W2.Dat", { "Скучно." });
    say("что-то новое");
    for (int i = 0; i < 120; ++i)
        dialogue.idleTick();
    EXPECT_EQ(host.botLines().back(), "Скучно.     (опять)");
    for (int i = 0; i < 120; ++i)
        dialogue.idleTick();
    EXPECT_EQ(host.botLines().back(), "Скучно.     (опять)"); // compared with the turn's line, not the remark
}

TEST_F(SpeechTest, MissingStockListLeavesTheRemarkDue)
{
    // Without Pause.Dat the due remark cannot be read: the tick throws and the counter is not
    // reset, so the next tick throws again.
    std::filesystem::remove(dir.path() / "Base/Pause.Dat");
    for (int i = 0; i < 89; ++i)
        dialogue.idleTick();
    EXPECT_THROW(dialogue.idleTick(), PlatformError); // threshold 90 (scripted draws of 0)
    EXPECT_EQ(dialogue.idleTicks(), 90);
    EXPECT_THROW(dialogue.idleTick(), PlatformError);
}

class LogTest : public DialogueTest {
protected:
    // These are the expected pieces of a log block: the dashes come before the start stamp and the
    // equals rule after the end stamp, and both stamps use the fixture's date.
    std::vector<std::string> logFile() { return fileLines("Log.Quoran"); }
    const std::string dashes = std::string(80, '-');
    const std::string equals = std::string(53, '=');
    const std::string start = "Начало диалога:           Дата - 17.12.2026   |   Время - 10:00:00";
    const std::string end = "Конец диалога:           Дата - 17.12.2026   |   Время - 10:00:09";
};

TEST_F(LogTest, ExitRightAfterStart)
{
    dialogue.writeTranscriptHeader();
    clock.timeText = "10:00:09";
    dialogue.writeExitLog();
    // The exit alone adds four lines (blank, blank, end stamp, rule), as the no-header test shows,
    // so the other four come from the transcript header.
    EXPECT_EQ(logFile(), (std::vector<std::string> { "", "", dashes, start, "", "", end, equals }));
    // The log is written as RTF even for a run with no dialogue lines.
    EXPECT_TRUE(text::isRtf(dir.read("Base/Log.Quoran")));
}

TEST_F(LogTest, DialogueLinesAndTwoRunsInARow)
{
    stock("Log.Quoran", { "старая запись" }); // written by an editor as plain text
    dialogue.writeTranscriptHeader();
    clock.timeText = "10:00:02";
    say("привет");
    clock.timeText = "10:00:09";
    dialogue.writeExitLog();

    // A second Dialogue on the same services appends to the same log; after newDialogue its block
    // holds only the end stamp and the rule.
    Dialogue second { host, clock, random, sound };
    second.newDialogue();
    second.writeExitLog();
    EXPECT_EQ(logFile(),
        (std::vector<std::string> { "старая запись", "", "", dashes, start, "",
            "[10:00:02] USER:     Привет.", "[10:00:02] CPU:     Запасной ответ.", "", end, equals, "", "",
            end, equals }));
}

TEST_F(LogTest, NewDialogueDropsTheTranscriptAndWritesNoHeader)
{
    dialogue.writeTranscriptHeader();
    say("привет");
    dialogue.newDialogue();
    // newDialogue drops the header lines too, so the exit block below has no dashes or start
    // stamp.
    EXPECT_EQ(dialogue.transcript().lines().size(), 0u);
    clock.timeText = "10:00:09";
    dialogue.writeExitLog();
    EXPECT_EQ(logFile(), (std::vector<std::string> { "", "", end, equals }));
}

TEST_F(LogTest, MissingLogKeepsTheTranscriptForAnotherTry)
{
    std::filesystem::remove(dir.path() / "Base/Log.Quoran");
    dialogue.writeTranscriptHeader();
    // With no log file, the exit throws, creates no file and keeps all four header lines of the
    // transcript.
    EXPECT_THROW(dialogue.writeExitLog(), PlatformError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Base/Log.Quoran"));
    EXPECT_EQ(dialogue.transcript().lines().size(), 4u);
    // Once an empty log exists, the retry writes the kept header plus the four exit lines, 8 lines
    // in all.
    stock("Log.Quoran", {});
    dialogue.writeExitLog();
    EXPECT_EQ(logFile().size(), 8u);
}

} // namespace
} // namespace kvelar::test
