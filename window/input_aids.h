#pragma once

// The typing aids of the main window: layout conversion (E/R, Ctrl+S), Speed Word completion
// (InputChange, T11, F5, the arrow keys), the on-screen keyboard and the full-screen layout.
// TForm1 owns one InputAids and forwards its handlers to it.

class QEvent;
class QObject;

namespace kvelar {

class TForm1;

class InputAids {
public:
    explicit InputAids(TForm1& form);
    ~InputAids();
    InputAids(const InputAids&) = delete;
    InputAids& operator=(const InputAids&) = delete;

    void EnRusClick();   // E/R button and Ctrl+S
    void InputChange();  // the input line's text changed
    void T11Timer();     // one-shot completion search
    void N23Click();     // F5: take the offered completion
    void N24Click();     // "Speed Word" on/off
    void N22Click();     // show the on-screen keyboard
    void N40Click();     // full screen on/off

    // Sees every key press of the application before the focused control (never consumes it).
    void ApplicationMessage(QObject* target, QEvent* event);

private:
    TForm1& form_;
};

} // namespace kvelar
