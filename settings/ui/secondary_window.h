#pragma once

// The three secondary windows (feed dialog, About box, on-screen keyboard) are shown over the
// disabled main window and closed only by their own commands. Each derives from this class and calls
// requestClose() from its own close commands; a close by the window manager (Alt+F4 and the like)
// does the same, so the main window never stays disabled. The main window sets onCloseRequested to
// hide the window, enable itself and restart its control poll.

#include <QCloseEvent>
#include <QWidget>

#include <functional>

namespace kvelar {

class SecondaryWindow : public QWidget {
public:
    explicit SecondaryWindow(QWidget* parent = nullptr)
        : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

    std::function<void()> onCloseRequested;

    void requestClose()
    {
        if (onCloseRequested)
            onCloseRequested();
        else
            hide();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The window object is kept for the next opening; the close goes through the same road as
        // the window's own close command.
        event->ignore();
        requestClose();
    }
};

} // namespace kvelar
