#pragma once

// The typing aids of the main window: layout conversion (E/R, Ctrl+S), Speed Word completion
// (InputChange, T11, F5, the arrow keys) with the dictionary and the completion state, the
// on-screen keyboard and the full-screen layout. It knows the main window only through AidsHost
// and is created once the window's controls, menu, timers and sound players exist.

#include "full_screen.h"
#include "speed_word.h"

#include <QPoint>
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QEvent;
class QLineEdit;
class QMainWindow;
class QObject;
class QTimer;

namespace kvelar {

class SecondaryWindow;
class SoundPlayer;
class StatusPanels;
class TForm4;

// What the typing aids reach in the main window.
struct AidsHost {
    QMainWindow* window = nullptr; // maximised and restored by full screen; Ctrl+S is its shortcut
    fullscreen::Controls controls; // what the full-screen layout moves
    QLineEdit* Input = nullptr;
    QAbstractButton* EnRus = nullptr; // Ctrl+S works while it is enabled
    QAbstractButton* Talk = nullptr; // the default button: its caption carries the keyboard's F5 text
    QAction* N23 = nullptr; // F5
    QAction* N24 = nullptr; // "Speed Word", its check mark set here
    QAction* N40 = nullptr; // "Full Screen", its check mark and caption set here
    QTimer* T11 = nullptr; // the one-shot completion search
    StatusPanels* SB1 = nullptr; // panel 0 shows the completion
    SoundPlayer* MP1 = nullptr; // key sound of the input line
    SoundPlayer* MP3 = nullptr; // sound of the E/R button
    SecondaryWindow* const* form4 = nullptr; // the window's Form4 slot: the on-screen keyboard
    std::function<void()> speakClick; // runs a turn as a press of Speak does, even while disabled
    std::function<void(SecondaryWindow*)> openSecondary;
};

class InputAids {
public:
    explicit InputAids(AidsHost host);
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

    // Speed Word: the dictionary as last read (1251 entries) and the completion state.
    Lines SpeedWord;
    speedword::State completion;

private:
    class ResizeWatcher;

    void fitFullScreen();

    AidsHost host_;
    std::unique_ptr<ResizeWatcher> resizeWatcher_;
    bool maximisePending_ = false;
    // The fixed sizes of the normal window, lifted while it is maximised.
    QSize normalWindowSize_;
    QPoint normalWindowPosition_;
    QSize normalSurfaceSize_;
};

} // namespace kvelar
