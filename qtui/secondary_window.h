#pragma once

// The three secondary windows (feed dialog, About box, on-screen keyboard) are shown over the
// disabled main window and closed only by their own commands. Each derives from this class and calls
// requestClose() from its own close commands; a close by the window manager (Alt+F4 and the like)
// does the same, so the main window never stays disabled. The main window sets onCloseRequested to
// hide the window, enable itself and restart its control poll.

#include "error_reporter.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace kvelar {

class SecondaryWindow : public QWidget {
public:
    explicit SecondaryWindow(QWidget* parent = nullptr)
        : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

    std::function<void()> onCloseRequested;

    // Runs one of the window's own handlers the way the main window runs its handlers: an error
    // thrown by the handler is shown as a message box and ends the handler at the failing step.
    // The main window sets it to its own wrapper (so tests can see the message); unset, the
    // window shows the message itself.
    std::function<void(const std::function<void()>&)> runGuarded;

    void requestClose()
    {
        if (onCloseRequested)
            onCloseRequested();
        else
            hide();
    }

protected:
    void guarded(const std::function<void()>& handler)
    {
        if (runGuarded) {
            runGuarded(handler);
            return;
        }
        if (!errors_) {
            errors_ = std::make_unique<qtui::ErrorReporter>(windowTitle());
            errors_->owner = [this] { return this; };
        }
        errors_->guard(handler);
    }

    // Secondary windows open at the centre of the desktop.
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (event->spontaneous())
            return;
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The window object is kept for the next opening; the close goes through the same road as
        // the window's own close command.
        event->ignore();
        requestClose();
    }

private:
    std::unique_ptr<qtui::ErrorReporter> errors_;
};

} // namespace kvelar
