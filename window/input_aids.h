#pragma once

// The typing aids of the main window: layout conversion (E/R, Ctrl+S), Speed Word completion
// (InputChange, T11, F5, the arrow keys), the on-screen keyboard and the full-screen layout.
// TForm1 owns one InputAids and forwards its handlers to it; it is created once the window's
// controls, menu, timers and sound players exist.

#include <QPoint>
#include <QSize>
#include <memory>

class QAction;
class QEvent;
class QObject;

namespace kvelar {

class TForm1;
class TForm4;

class InputAids {
public:
    explicit InputAids(TForm1& form);
    ~InputAids();
    InputAids(const InputAids&) = delete;
    InputAids& operator=(const InputAids&) = delete;

    void EnRusClick(); // E/R button
    void N36Click(); // Ctrl+S: what the E/R button does, while the button is enabled
    void InputChange(); // the input line's text changed
    void T11Timer(); // one-shot completion search
    void N23Click(); // F5: take the offered completion
    void N24Click(); // "Speed Word" on/off (the check mark is set here, not by the menu)
    void N22Click(); // show the on-screen keyboard
    void N40Click(); // full screen on/off (the check mark is set here, not by the menu)

    // Sees every key press of the application before the focused control (never consumes it).
    void ApplicationMessage(QObject* target, QEvent* event);

    // The on-screen keyboard wired to this window (hidden; the caller owns it and attaches it as
    // the window's Form4).
    std::unique_ptr<TForm4> createForm4();

    QAction* N36 = nullptr; // Ctrl+S, the alternative key the E/R button's hint promises

private:
    class ResizeWatcher;

    void fitFullScreen();

    TForm1& form_;
    std::unique_ptr<ResizeWatcher> resizeWatcher_;
    bool maximisePending_ = false;
    // The fixed sizes of the normal window, lifted while it is maximised.
    QSize normalWindowSize_;
    QPoint normalWindowPosition_;
    QSize normalSurfaceSize_;
};

} // namespace kvelar
