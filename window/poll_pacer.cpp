/*
 * Switches a set of poll timers between a fast and a slow interval. An event filter installed on
 * widgets calls wake() on user and window events, which restarts the activity clock and, if slow,
 * returns every timer to the fast interval. The polls call settle() at their ticks; once the quiet
 * time reaches quietMs and no work is pending, all timers move to the slow interval.
 */
#include "poll_pacer.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace kvelar {

PollPacer::PollPacer(std::vector<QTimer*> timers, int fastMs, int slowMs, int quietMs, QObject* parent)
    : QObject(parent)
    , timers_(std::move(timers))
    , fastMs_(fastMs)
    , slowMs_(slowMs)
    , quietMs_(quietMs)
{
    sinceActivity_.start();
    // The default clock is the elapsed time since the last wake().
    quietFor = [this] { return sinceActivity_.elapsed(); };
}

void PollPacer::addTimer(QTimer* timer)
{
    if (!timer)
        return;
    timers_.push_back(timer);
    timer->setTimerType(slow_ ? Qt::CoarseTimer : Qt::PreciseTimer);
    timer->setInterval(slow_ ? slowMs_ : fastMs_);
}

void PollPacer::wake()
{
    sinceActivity_.restart();
    // Already fast: only the clock restarts, so a burst of events does not reset every timer's
    // interval over and over.
    if (!slow_)
        return;
    slow_ = false;
    for (QTimer* timer : timers_) {
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(fastMs_); // restarts a running timer: its next tick comes at the fast rate
    }
}

void PollPacer::settle(bool busy)
{
    // With quietMs 5000, a tick at 4999 ms stays fast and a tick at 5000 ms drops to slow.
    if (slow_ || busy || quietFor() < quietMs_)
        return;
    slow_ = true;
    for (QTimer* timer : timers_) {
        // Coarse timers of the same interval share one wake-up.
        timer->setTimerType(Qt::CoarseTimer);
        timer->setInterval(slowMs_);
    }
}

bool PollPacer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::InputMethod:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
        wake();
        break;
    case QEvent::EnabledChange:
        // Enabling changes count only for the widgets given to watchEnabling().
        if (std::find(watched_.begin(), watched_.end(), watched) != watched_.end())
            wake();
        break;
    default:
        break;
    }
    // Returning false means every event still reaches its target.
    return false;
}

} // namespace kvelar
