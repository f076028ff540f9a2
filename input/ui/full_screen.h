#pragma once

// The full-screen layout of the main window: the dialogue display and the bottom panel grow with
// the maximised window, and go back to their designed geometry in the normal window. Only widths,
// the bottom panel's top and the buttons' lefts change; every other coordinate stays as designed.

#include <QSize>

class QWidget;

namespace kvelar::fullscreen {

// The controls the layout moves, by their names in the main window.
struct Controls {
    QWidget* TabControl1 = nullptr; // upper panel holding the dialogue display
    QWidget* RE1 = nullptr; // dialogue display
    QWidget* TabControl2 = nullptr; // bottom panel
    QWidget* Input = nullptr;
    QWidget* Cancel = nullptr;
    QWidget* EnRus = nullptr;
    QWidget* Speak = nullptr;
};

// Outer size of the window (frame, caption bar and menu bar included) that the layout measures
// against. The designed window measures 592 x 405 by these terms.
inline constexpr QSize kDesignedOuterSize { 592, 405 };

// Fits the controls to a maximised window whose outer size is `outer`.
void applyFullScreen(const Controls& controls, QSize outer);

// Back to the designed geometry. The dialogue display comes back one pixel taller (305) than the
// window opens with (304); that is how the layout has always behaved, and it is kept.
void applyNormal(const Controls& controls);

} // namespace kvelar::fullscreen
