#pragma once

// The three secondary windows (feed dialog, About box, on-screen keyboard) are shown over the
// disabled main window and closed only by their own commands. Each derives from this class and calls
// requestClose() from its own close commands; a close by the window manager (Alt+F4 and the like)
// does the same, so the main window never stays disabled. The main window sets onCloseRequested to
// hide the window, enable itself and restart its control poll.
//
// They are dialog windows, so that once the main window makes itself their transient parent the
// window system records it (WM_TRANSIENT_FOR: X11 sets it for dialog windows only) and keeps them
// above the main window. Their title bars show no buttons.

#include "error_reporter.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kvelar {

class SecondaryWindow : public QWidget {
public:
    explicit SecondaryWindow(QWidget* parent = nullptr)
        : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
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

    // A window without a minimise button that the window manager minimises anyway comes back: the
    // disabled main window would otherwise be all that is left on screen.
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && isMinimized()
            && !windowFlags().testFlag(Qt::WindowMinimizeButtonHint))
            QTimer::singleShot(0, this, [this] {
                showNormal();
                raise();
                activateWindow();
            });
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
