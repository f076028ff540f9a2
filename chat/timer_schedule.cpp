#include "timer_schedule.h"

namespace kvelar::chat {

TimerSchedule::TimerSchedule()
{
    slot(ChatTimer::T2).interval = 1000;
    slot(ChatTimer::T9).interval = 1000;
    slot(ChatTimer::T13).interval = 1; // first use in a run: 1 ms, later the last drawn interval
}

void TimerSchedule::setEnabled(ChatTimer timer, bool enabled, Time now)
{
    Slot& s = slot(timer);
    if (enabled && !s.enabled)
        s.due = now + std::chrono::milliseconds(s.interval);
    s.enabled = enabled;
}

void TimerSchedule::setInterval(ChatTimer timer, int milliseconds, Time now)
{
    Slot& s = slot(timer);
    s.interval = milliseconds;
    if (s.enabled)
        s.due = now + std::chrono::milliseconds(milliseconds);
}

bool TimerSchedule::enabled(ChatTimer timer) const
{
    return slot(timer).enabled;
}
int TimerSchedule::interval(ChatTimer timer) const
{
    return slot(timer).interval;
}

std::optional<TimerSchedule::Time> TimerSchedule::nextDue() const
{
    std::optional<Time> next;
    for (const Slot& s : slots_) {
        if (s.enabled && (!next || s.due < *next))
            next = s.due;
    }
    return next;
}

std::optional<ChatTimer> TimerSchedule::takeDue(Time now)
{
    std::optional<ChatTimer> best;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.enabled && s.due <= now && (!best || s.due < slot(*best).due))
            best = static_cast<ChatTimer>(i);
    }
    if (best) {
        Slot& s = slot(*best);
        // A late tick is not made up for: the next one comes an interval after this one runs.
        s.due = now + std::chrono::milliseconds(s.interval);
    }
    return best;
}

} // namespace kvelar::chat
