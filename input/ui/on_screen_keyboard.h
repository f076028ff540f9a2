#pragma once

// TForm4, the on-screen keyboard: Russian letters and punctuation typed with the mouse into the
// main window's input line. It is created once, hidden, and kept for the whole run, so its
// Caps Lock state carries over from one showing to the next. While it is shown the main window is
// disabled and this window is the only place that takes input.
//
// The keyboard knows the main window only through KeyboardHost, so it builds and tests on its own.

#include "secondary_window.h"

#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QTimer;
class QToolButton;

namespace kvelar {

// What the keyboard reaches in the main window.
struct KeyboardHost {
    QLineEdit* input = nullptr; // the input line; keys append at its end
    QAbstractButton* talk = nullptr; // hidden default button: its caption holds the completion snapshot
                                     // (an ampersand doubled, as a caption shows it)
    QTimer* t11 = nullptr; // the one-shot completion search
    QAction* n23 = nullptr; // the main window's F5 command
    std::function<void()> speakClick; // runs a dialogue turn as a press of Speak does, even while disabled
    std::function<QString()> panel0; // text of the status bar's first panel
};

class TForm4 : public SecondaryWindow {
public:
    explicit TForm4(KeyboardHost host, QWidget* parent = nullptr);

    // 0: letter keys type lower case; 1: upper case. The system's Caps Lock is neither read nor set.
    int CapsState = 0;

    QMenuBar* MainMenu1 = nullptr;
    QAction* N2 = nullptr; // "С&крыть виртуальную клавиатуру"
    QAction* N3 = nullptr; // F5: the completion snapshot
    QFrame* TabControl1 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Знаки:"
    QGroupBox* GroupBox2 = nullptr; // "Буквы:"
    QToolButton* SB62 = nullptr; // "Bcksp"
    QToolButton* SB66 = nullptr; // "[Enter]"
    QToolButton* SB23 = nullptr; // "Пробел"
    QToolButton* SB63 = nullptr; // Caps Lock
    QTimer* T1 = nullptr; // enabling poll

    // Every letter and sign key by its name ("SB29", "Sd8", ...); nullptr for an unknown name.
    QToolButton* key(const QString& name) const;

    void FormCreate();
    void SB23Click(); // space
    void SB62Click(); // backspace
    void SB66Click(); // [Enter]
    void SB63Click(); // Caps Lock
    void N2Click(); // hide the keyboard
    void N3Click(); // F5
    void T1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct CharKey {
        QToolButton* button;
        QString text; // what the key types: the sign, or the letter's upper-case form
        bool letter;
    };

    void buildWindow();
    QToolButton* makeKey(QWidget* parent, const QString& name, const QString& caption, int left, int top,
        int width, int height);
    void charKeyClick(const CharKey& key);
    void append(const QString& text);

    KeyboardHost host_;
    std::vector<CharKey> charKeys_;
    bool shownBefore_ = false;
};

} // namespace kvelar
