#pragma once

// How the window programs report a failed step: every handler runs inside guard(), which ends the
// handler at the failing step and shows the message in a critical box titled with the program's
// name. The same message is never shown twice over:
//   - a repeating step (a timer, named by its repeat key) that keeps failing the same way is shown
//     once, and again only after it has once succeeded or failed differently (RepeatedErrors);
//   - while a box is open (its event loop runs the timers), further messages go to standard error
//     instead of piling up boxes;
//   - while holding (a main window not yet on screen), messages wait and are shown on release().

#include "errors.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace kvelar::qtui {

// The text shown for an exception that ends a handler: a PlatformError's own message (1251), an
// exhausted memory and anything else in words.
QString describeError(std::exception_ptr error);

class ErrorReporter {
public:
    explicit ErrorReporter(QString title)
        : title_(std::move(title))
    {
    }

    // Shows one message in place of the box (a test, or a program with its own dialogs service).
    std::function<void(const QString&)> show;
    // The window the box goes over; unset or null, the box has no owner.
    std::function<QWidget*()> owner;
    // Called before a failure is reported (a step that stopped half-way undoes what it left).
    std::function<void()> onFailure;

    // Runs one step; an exception ends it and is reported. Returns false when the step failed.
    bool guard(const std::function<void()>& step, const char* repeatKey = nullptr);
    void report(const QString& message);

    void hold() { holding_ = true; }
    // Stops holding and shows what waited, in order.
    void release();
    const QStringList& held() const noexcept { return held_; }

    // The box that shows one message.
    std::unique_ptr<QMessageBox> box(const QString& message) const;
    const QString& title() const noexcept { return title_; }

private:
    QString title_;
    RepeatedErrors repeats_;
    QStringList held_;
    bool holding_ = false;
    bool showing_ = false;
};

} // namespace kvelar::qtui
