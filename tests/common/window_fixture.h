#pragma once

// A main window on a small base in a temporary working folder, with the shipped Config.ini, a fixed
// clock, a scripted random source, the message box replaced by a list of shown messages and the
// sound output silenced (the players still count their plays). The random source answers its
// script first and then always the largest value, which keeps the greeting and the follow-up remark
// away and makes the idle threshold 120. attachSecondaryWindows() adds the feed dialog, the About
// box and scripted appearance pickers as the program entry attaches them.

#include "about_box.h"
#include "appearance_dialogs.h"
#include "fakes.h"
#include "feed_dialog.h"
#include "main_window.h"
#include "test_support.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvelar::test {

// The window's thirteen timers, T1 to T13.
std::vector<QTimer*> allTimers(const TForm1& form);
// The char format of the first line shown on the display with this text.
QTextCharFormat lineFormat(const TForm1& form, const QString& text);

// Answers the appearance menu's pickers from a script and records what each one opened with; a
// picker opened with nothing scripted fails the test.
struct ScriptedAppearanceDialogs : AppearanceDialogs {
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QFont>> fonts;
    std::vector<QColor> colorPresets;
    std::vector<std::pair<QFont, int>> fontPresets;

    std::optional<QColor> pickColor(QWidget*, const QColor& initial) override;
    std::optional<QFont> pickFont(QWidget*, const QFont& initial, int fixedPointSize) override;
};

class WindowFixture {
public:
    WindowFixture();
    virtual ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // The base every window test starts from (Base/*), written by the constructor.
    void writeBase();
    // Writes config (UTF-8 rows) as Config.ini; configFileText() is what that writes.
    void writeConfig();
    std::string configFileText() const;

    // Writes Config.ini (unless told not to) and creates the window; its start-up timers are
    // stopped so that a test drives every tick itself.
    TForm1& make(bool withConfig = true, bool stopTimers = true);
    // The feed dialog (Form2), the About box (Form3) and scripted appearance pickers.
    void attachSecondaryWindows();

    std::vector<QTimer*> allTimers() const;
    // Types text into the input line as the program's writers do (each change is a change).
    void type(const QString& text);
    std::vector<std::string> logLines() const;
    // The char format of the first shown line with this text.
    QTextCharFormat lineFormat(const QString& text) const;

    TempWorkDir dir;
    FixedClock clock;
    ScriptedRandom random { ScriptedRandom::WhenEmpty::Highest };
    QStringList errors;
    // Config.ini's rows in UTF-8, as shipped until a test changes them.
    std::vector<std::string> config;
    std::unique_ptr<TForm2> feedDialog;
    std::unique_ptr<TForm3> aboutBox;
    std::unique_ptr<TForm1> form; // destroyed before the secondary windows it points at
    ScriptedAppearanceDialogs* dialogs = nullptr;
};

} // namespace kvelar::test
