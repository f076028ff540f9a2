#pragma once

// The feed dialog "Редактор" (Form2): the exchange file's path and the way the Cpu\Cpu mode feeds
// its turns (on the Enter key, or by timer every so many seconds). Its controls are the feed's live
// settings: the feed timer reads them at every tick, whether or not the dialog was confirmed.

#include "exchange_feed.h"
#include "secondary_window.h"

#include <functional>
#include <string>
#include <string_view>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kvelar {

class SettingsStore;

class TForm2 : public SecondaryWindow {
public:
    // configFile is the main window's settings list; "Хорошо" stores the path in it and saves it.
    explicit TForm2(SettingsStore& configFile, QWidget* parent = nullptr);

    // Designed path of the exchange file, used until the dialog is first opened.
    static constexpr std::string_view kDesignedPath = "D:\\Txt.Dat";

    QFrame* Bevel1;
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    QRadioButton* RB1;
    QRadioButton* RB2;
    QSpinBox* SpinEdit1;
    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* Button2;

    // Called by every change of the path or the period (the main window clears the check mark of
    // its "initial look" menu item).
    std::function<void()> onEdited;

    void RB1Click();
    void RB2Click();
    void Edit1Change();
    void SpinEdit1Change();
    // "Хорошо": Adres := path, save Config.ini, close. Throws PlatformError::cannotCreate when the
    // file cannot be written; the dialog then stays open.
    void Button1Click();
    void Button2Click(); // "Отмена": close; nothing stored, nothing undone

    // True once the path field has changed since the dialog was made (by the user, the opening or
    // the restore of the initial look): from then on the field is the feed's path.
    bool pathChanged() const noexcept { return pathChanged_; }

    // The path field as the program's 1251 text.
    std::string exchangePath() const;
    void setExchangePath(const std::string& path1251);
    // The period field: a text that is not a whole number counts as 1; the value is kept in 1..36000.
    int periodSeconds() const;

    // What the feed timer reads at a tick.
    FeedSettings feedSettings() const;

private:
    void fitToFont();

    SettingsStore& configFile_;
    bool pathChanged_ = false;
};

} // namespace kvelar
