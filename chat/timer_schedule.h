#pragma once

// Real-time stand-ins for the window's timers in the terminal program: each timer ticks one
// interval after it is enabled and then every interval; setting the interval restarts the wait,
// as the window toolkit's timers do.

#include <array>
#include <chrono>
#include <optional>

namespace kvelar::chat {

enum class ChatTimer { T2, T9, T13 };

class TimerSchedule {
public:
    using Time = std::chrono::steady_clock::time_point;

    TimerSchedule();

    // Enabling an enabled timer leaves its wait as it is.
    void setEnabled(ChatTimer timer, bool enabled, Time now);
    void setInterval(ChatTimer timer, int milliseconds, Time now);
    bool enabled(ChatTimer timer) const;
    int interval(ChatTimer timer) const;

    // When the earliest enabled timer falls due; nullopt when none is enabled.
    std::optional<Time> nextDue() const;
    // The earliest timer due at `now`, already rescheduled one interval later (its handler may
    // change that); nullopt when none is due.
    std::optional<ChatTimer> takeDue(Time now);

private:
    struct Slot {
        bool enabled = false;
        int interval = 1000;
        Time due {};
    };
    Slot& slot(ChatTimer t) { return slots_[static_cast<std::size_t>(t)]; }
    const Slot& slot(ChatTimer t) const { return slots_[static_cast<std::size_t>(t)]; }
    std::array<Slot, 3> slots_;
};

} // namespace kvelar::chat
