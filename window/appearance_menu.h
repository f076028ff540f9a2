#pragma once

// The "&Настройки" menu of the main window: colours and fonts of the window and of each speaker's
// lines, and the restore of the initial look. It holds the pickers: the speaker styles live in
// ColorDialog2/3 and FontDialog1/2, and what the menu confirms there is the style of every later
// line of that speaker. It knows the main window only through AppearanceHost. Nothing here
// touches Config.ini.

#include "appearance_dialogs.h"

#include <QColor>
#include <QFont>
#include <memory>

class QAction;
class QLineEdit;
class QTextEdit;
class QToolButton;
class QWidget;

namespace kvelar {

class SecondaryWindow;

// What the appearance menu reaches in the main window.
struct AppearanceHost {
    QWidget* window = nullptr; // the main window: its background, and the pickers' parent
    QTextEdit* RE1 = nullptr; // the dialogue display
    QLineEdit* Input = nullptr;
    QToolButton* Speak = nullptr;
    QToolButton* Cancel = nullptr;
    QToolButton* EnRus = nullptr;
    QAction* N13 = nullptr; // "Вернуть первоначальные настройки", the initial-look mark
    SecondaryWindow* const* form2 = nullptr; // the window's Form2 slot: the feed dialog
    SecondaryWindow* const* form3 = nullptr; // the window's Form3 slot: the About box
};

class AppearanceMenu {
public:
    explicit AppearanceMenu(AppearanceHost host);
    ~AppearanceMenu();
    AppearanceMenu(const AppearanceMenu&) = delete;
    AppearanceMenu& operator=(const AppearanceMenu&) = delete;

    void N6Click(); // main background colour
    void N21Click(); // dialogue display background
    void N16Click(); // input line background
    void N9Click(); // button caption colour
    void User1Click(); // user's line colour
    void Cpu1Click(); // bot's line colour
    void Mystring2Click(); // input line text colour
    void User2Click(); // user's font
    void Cpu2Click(); // bot's font
    void Mystring1Click(); // input line font
    void N13Click(); // restore the initial look

    // The pickers the handlers open; the standard dialogs unless replaced (tests).
    void setDialogs(std::unique_ptr<AppearanceDialogs> dialogs);

    // The initial look.
    static constexpr int kInitialBackground = 12632256; // silver
    static constexpr int kInputFontSize = 8; // the only size offered for the input line

    // The pickers, each holding what it last confirmed (the creation step presets the speakers'
    // from Config.ini).
    QColor ColorDialog1; // last colour picked for the window, the display, the input line, the buttons
    QColor ColorDialog2; // user's line colour
    QColor ColorDialog3; // bot's line colour
    QFont FontDialog1; // user's line font
    QFont FontDialog2; // bot's line font
    QFont FontDialog3; // font offered for the input line

private:
    std::optional<QColor> pickColor(QColor& held);
    void speakerFont(QFont& held);

    AppearanceHost host_;
    std::unique_ptr<AppearanceDialogs> dialogs_;
};

} // namespace kvelar
