#pragma once

// The "&Настройки" menu of the main window: colours and fonts of the window and of each speaker's
// lines, and the restore of the initial look. TForm1 owns one AppearanceMenu and forwards to it.
// The speaker styles live in the window's pickers (ColorDialog2/3, FontDialog1/2): what the menu
// confirms there is the style of every later line of that speaker. Nothing here touches Config.ini.

#include "appearance_dialogs.h"

#include <memory>

namespace kvelar {

class TForm1;

class AppearanceMenu {
public:
    explicit AppearanceMenu(TForm1& form);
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

private:
    std::optional<QColor> pickColor(QColor& held);
    void speakerFont(QFont& held);

    TForm1& form_;
    std::unique_ptr<AppearanceDialogs> dialogs_;
};

} // namespace kvelar
