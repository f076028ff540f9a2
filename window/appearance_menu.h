#pragma once

// The "&Настройки" menu of the main window: colours and fonts of the window and of each speaker's
// lines, and the restore of the initial look. TForm1 owns one AppearanceMenu and forwards to it.

namespace kvelar {

class TForm1;

class AppearanceMenu {
public:
    explicit AppearanceMenu(TForm1& form);
    ~AppearanceMenu();
    AppearanceMenu(const AppearanceMenu&) = delete;
    AppearanceMenu& operator=(const AppearanceMenu&) = delete;

    void N6Click();        // main background colour
    void N21Click();       // dialogue display background
    void N16Click();       // input line background
    void N9Click();        // button caption colour
    void User1Click();     // user's line colour
    void Cpu1Click();      // bot's line colour
    void Mystring2Click(); // input line text colour
    void User2Click();     // user's font
    void Cpu2Click();      // bot's font
    void Mystring1Click(); // input line font
    void N13Click();       // restore the initial look

private:
    TForm1& form_;
};

} // namespace kvelar
