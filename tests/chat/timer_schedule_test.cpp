#include "timer_schedule.h"

#include <gtest/gtest.h>

namespace kvelar::chat {
namespace {

using namespace std::chrono_literals;

TEST(TimerSchedule, TicksAnIntervalAfterEnablingAndRestartsOnANewInterval)
{
    TimerSchedule timers;
    const auto t0 = TimerSchedule::Time {} + 1h;
    EXPECT_FALSE(timers.nextDue());
    timers.setEnabled(ChatTimer::T13, true, t0);
    EXPECT_EQ(*timers.nextDue(), t0 + 1ms); // T13 starts with a 1 ms interval
    timers.setEnabled(ChatTimer::T9, true, t0);
    timers.setEnabled(ChatTimer::T9, true, t0 + 500ms); // already enabled: keeps its wait
    EXPECT_FALSE(timers.takeDue(t0));
    EXPECT_EQ(timers.takeDue(t0 + 1ms), ChatTimer::T13);
    timers.setInterval(ChatTimer::T13, 700, t0 + 1ms); // the handler re-times it
    EXPECT_EQ(timers.takeDue(t0 + 1000ms), ChatTimer::T13); // due at 701 ms, earlier than T9
    EXPECT_EQ(timers.takeDue(t0 + 1000ms), ChatTimer::T9);
    EXPECT_FALSE(timers.takeDue(t0 + 1000ms));
    timers.setEnabled(ChatTimer::T13, false, t0 + 1000ms);
    EXPECT_EQ(*timers.nextDue(), t0 + 2000ms);
    EXPECT_EQ(timers.interval(ChatTimer::T13), 700); // kept for the next use
}

} // namespace
} // namespace kvelar::chat
