#pragma once

// How the main window and its parts run their timers. A timer designed with a 1 ms interval runs
// at kFastTick (a practical event-loop rate). "Enable a timer" always means arm(timer): an armed
// timer that is armed again keeps its pending tick, as a one-shot request should
// (QTimer::start() would restart it).

#include <QTimer>

namespace kvelar::window_timers {

inline constexpr int kFastTick = 15;

inline void arm(QTimer* timer)
{
    if (timer && !timer->isActive())
        timer->start();
}

} // namespace kvelar::window_timers
