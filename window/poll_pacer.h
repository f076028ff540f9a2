#pragma once

// Keeps the window's fast polls (the control poll, the guard, a start-of-dialogue effect that waits
// for ever) from waking an idle program 60 times a second.
//
// The polls run at the fast rate while anything happens: input of any kind, a change of the input
// line, the display or the status bar, a change of a button's enabling. After a quiet stretch they
// drop to a slow rate; the next activity brings them back to the fast rate at once. A poll's rules
// read only state that such activity changes, so a poll at the slow rate finds nothing to do that
// it would have done at the fast rate. The pacer only changes intervals: whether a timer runs stays
// the business of whoever starts and stops it.

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

namespace kvelar {

class PollPacer : public QObject {
public:
    PollPacer(std::vector<QTimer*> timers, int fastMs, int slowMs, int quietMs, QObject* parent);

    // A further poll to pace (a secondary window's own poll); it takes the current rate.
    void addTimer(QTimer* timer);

    // Widgets whose enabling the polls keep: a change made by anyone else is activity.
    void watchEnabling(std::vector<QWidget*> widgets) { watched_ = std::move(widgets); }

    // Something happened: the polls go back to the fast rate.
    void wake();
    // Called by the polls at their ticks; busy keeps the fast rate (work in progress).
    void settle(bool busy);
    bool isSlow() const noexcept { return slow_; }

    // Milliseconds since the last activity (a test can replace the clock).
    std::function<qint64()> quietFor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QTimer*> timers_;
    std::vector<QWidget*> watched_;
    int fastMs_;
    int slowMs_;
    int quietMs_;
    bool slow_ = false;
    QElapsedTimer sinceActivity_;
};

} // namespace kvelar
