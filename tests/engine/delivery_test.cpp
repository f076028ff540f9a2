// Delivery: the repeat guard, the delayed part (T13), the follow-up remark (T9), the write-back
// in the Cpu\Cpu mode, and undo.

#include "dialogue_fixture.h"

namespace kvelar::test {
namespace {

class DeliveryTest : public DialogueTest {
protected:
    DeliveryTest() { words({ "HEADER", "ПРИВЕТ^Привет!;", "ДВА^Раз.|Два.;" }); }
};

TEST_F(DeliveryTest, RepeatGuardAddsACpuPvtLineToASecondEqualLine)
{
    say("привет");
    say("Привет, привет");
    EXPECT_EQ(host.botLines().back(), "Привет!     (опять)");
    EXPECT_EQ(u(dialogue.lastBotLine()), "Привет!     (опять)");
    EXPECT_EQ(u(dialogue.prevBotLine()), "Привет!     (опять)");
    say("ну привет");
    EXPECT_EQ(host.botLines().back(), "Привет!"); // differs from the suffixed line
}

TEST_F(DeliveryTest, DelayedPartIsArmedOnOneDrawOfTwo)
{
    random.next({ 1, 0, 1 }); // r = 2, reply 1, delayed draw 2: never shown
    say("два");
    EXPECT_EQ(u(dialogue.delayedReply()), "Два.");
    EXPECT_FALSE(host.enabled(TimerId::T13));
    EXPECT_FALSE(dialogue.delayedPartPending());

    random.next({ 1, 0, 0 }); // delayed draw 1
    say("два раза");
    EXPECT_TRUE(host.enabled(TimerId::T13));
}

TEST_F(DeliveryTest, T13ShowsTheDelayedPartWhenTheCounterReachesTheDrawnInterval)
{
    random.next({ 1, 0, 0 });
    say("два");
    ASSERT_TRUE(host.enabled(TimerId::T13));
    const std::size_t before = host.shown.size();
    // Intervals 100 + draw: 15 per tick must reach the interval drawn at the same tick.
    random.next({ 999, 999, 999, 999, 999, 999 }); // 1099 ms each: not yet at 90
    for (int i = 0; i < 6; ++i)
        dialogue.T13Timer();
    EXPECT_EQ(dialogue.delayTicks(), 90);
    EXPECT_EQ(host.intervals[TimerId::T13], 1099);
    EXPECT_EQ(host.shown.size(), before);
    random.next({ 5 }); // interval 105 <= 105
    dialogue.T13Timer();
    EXPECT_EQ(host.shown.size(), before + 1);
    EXPECT_EQ(host.shown.back().text, "Два.");
    EXPECT_EQ(u(dialogue.transcript().line(dialogue.transcript().count() - 1)), "[10:00:00] CPU:     Два.");
    EXPECT_FALSE(host.enabled(TimerId::T13));
    EXPECT_EQ(dialogue.delayTicks(), 0);
    EXPECT_EQ(u(dialogue.lastBotLine()), "Раз."); // the delayed part changes no turn state
}

TEST_F(DeliveryTest, PendingDelayedPartOfAnEarlierReplyIsDropped)
{
    random.next({ 1, 0, 0 });
    say("два");
    random.next({ 1, 0 }); // the next turn answers without a delayed part
    say("привет");
    random.next({ 0 });
    dialogue.T13Timer();
    EXPECT_EQ(host.botLines().back(), "Привет!");
    EXPECT_FALSE(host.enabled(TimerId::T13));
    EXPECT_EQ(dialogue.delayTicks(), 0);
}

TEST_F(DeliveryTest, FollowUpRemarkComesOnTheSecondTickAndNeverFromTheFirstLine)
{
    random.next({ 0, 0, 0 }); // r, fallback line, remark draw 1
    say("что-то новое");
    ASSERT_TRUE(host.enabled(TimerId::T9));
    dialogue.T9Timer();
    EXPECT_EQ(host.botLines().size(), 1u);
    random.bounds.clear();
    dialogue.T9Timer();
    EXPECT_EQ(random.bounds, std::vector<int> { 1 }); // index drawn from 1..count-1
    EXPECT_EQ(host.botLines().back(), "Кстати.");
    EXPECT_FALSE(host.enabled(TimerId::T9));
    EXPECT_EQ(dialogue.delayTicks(), 0);
    EXPECT_EQ(u(dialogue.lastBotLine()), "Запасной ответ.");
}

TEST_F(DeliveryTest, RemarkDrawTwoOrThreeDropsAPendingRemark)
{
    random.next({ 0, 0, 0 });
    say("что-то новое");
    EXPECT_TRUE(host.enabled(TimerId::T9));
    random.next({ 0, 0, 0, 2 }); // r, fallback line, repeat-guard line, remark draw 3
    say("что-то другое");
    EXPECT_FALSE(host.enabled(TimerId::T9));
    // An answer from the base (remark flag 0) leaves T9 alone.
    random.next({ 0, 0, 0 });
    say("ещё новое");
    random.next({ 1, 0 });
    say("привет");
    EXPECT_TRUE(host.enabled(TimerId::T9));
}

TEST_F(DeliveryTest, T9WaitsWhileT13SharesTheCounter)
{
    words({ "HEADER", "ДВА^Раз.|Два.;" });
    random.next({ 1, 0, 0 }); // delayed part armed
    say("два");
    random.next({ 0, 0, 0 }); // a fallback answer with the remark armed
    say("что-то новое");
    ASSERT_TRUE(host.enabled(TimerId::T9));
    ASSERT_TRUE(host.enabled(TimerId::T13)); // still ticking, for a part that is no longer current
    random.next({ 999 });
    dialogue.T13Timer(); // drops the stale part and gives the counter back
    dialogue.T9Timer();
    dialogue.T9Timer();
    EXPECT_EQ(host.botLines().back(), "Кстати.");
}

TEST_F(DeliveryTest, CpuCpuModeWritesTheLineAsShownBackAsTheWholeExchangeFile)
{
    dir.write("exchange.txt", "old line 1\r\nold line 2\r\n");
    dialogue.speak(cp("привет"), DialogueMode::CpuCpu, "exchange.txt");
    dialogue.speak(cp("привет же"), DialogueMode::CpuCpu, "exchange.txt");
    LineList exchange;
    exchange.load("exchange.txt");
    ASSERT_EQ(exchange.count(), 1);
    EXPECT_EQ(u(exchange.line(0)), "Привет!     (опять)");
}

TEST_F(DeliveryTest, UndoRemovesOneLineFromTheDisplayAndTheTranscript)
{
    say("привет");
    dialogue.undo();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].speaker, Speaker::User);
    EXPECT_EQ(dialogue.transcript().count(), 1);
    dialogue.undo();
    EXPECT_EQ(dialogue.transcript().count(), 0);
    dialogue.undo(); // nothing left: no error
    EXPECT_EQ(u(dialogue.lastBotLine()), "Привет!");
    EXPECT_EQ(dialogue.branchDepth(), 1);
}

} // namespace
} // namespace kvelar::test
