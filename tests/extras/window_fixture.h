/*
 * Writes Words.Dat, one-line stock lists and Config.ini before the form is created. It then builds
 * a main window whose random source always draws 0 and whose error messages go into errors, wires
 * the feed dialog and the About box to it, and swaps the appearance menu's pickers for scripted
 * ones. dialogs stays a raw pointer after ownership moves to the appearance menu, so it is usable
 * only while form lives. Tests queue colours and fonts before they trigger a picker, and
 * afterwards read the presets each picker opened with.
 */
#pragma once

// A main window in a temporary working folder with a small knowledge base, the feed dialog and the
// About box attached as the program entry attaches them, scripted pickers and captured error
// messages.

#include "about_box.h"
#include "appearance_dialogs.h"
#include "appearance_menu.h"
#include "codepage.h"
#include "feed_dialog.h"
#include "font_picker.h"
#include "main_window.h"
#include "test_support.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace kvelar::test {

// Turns a UTF-8 literal into Windows-1251 bytes, the encoding the fixture writes its files in.
inline std::string cp(const char* utf8)
{
    return cp1251::fromUtf8(utf8);
}

// Answers the appearance menu's pickers from a script and records what each one opened with.
struct ScriptedDialogs : AppearanceDialogs {
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QFont>> fonts;
    std::vector<QColor> colorPresets;
    std::vector<std::pair<QFont, int>> fontPresets;

    // The initial colour is recorded even when no answer is queued; an empty queue fails the test
    // and acts as a cancel.
    std::optional<QColor> pickColor(QWidget*, const QColor& initial) override
    {
        colorPresets.push_back(initial);
        if (colors.empty()) {
            ADD_FAILURE() << "unexpected colour dialog";
            return std::nullopt;
        }
        auto answer = colors.front();
        colors.pop_front();
        return answer;
    }
    std::optional<QFont> pickFont(QWidget*, const QFont& initial, int fixedPointSize) override
    {
        fontPresets.emplace_back(initial, fixedPointSize);
        if (fonts.empty()) {
            ADD_FAILURE() << "unexpected font dialog";
            return std::nullopt;
        }
        auto answer = fonts.front();
        fonts.pop_front();
        // A queued font is passed through plainFont with the fixed point size; a queued cancel
        // stays nullopt.
        return answer ? std::optional<QFont>(qtui::plainFont(*answer, fixedPointSize)) : std::nullopt;
    }
};

// Returns 0 for every draw: no greeting, the first line of every stock list.
struct ZeroRandom : RandomSource {
    void reseed() override { }
    int below(int) override { return 0; }
};

// 31 rows as shipped, row 31 holding the exchange path.
inline std::string configFile(const std::string& adres1251, int rows = 31)
{
    const char* shipped[] = { "[Kvelar]", "Visual effect=Yes", "Sound effect=No", "", "", "",
        "Colour main background=12632256", "Colour background fields output Strings=12632256",
        "Colour background fields input Strings=12632256", "", "",
        "Colour fonts push buttons on panels \"To speak\"=0",
        "Colour fonts push buttons on panels \"Cansel\"=0",
        "Colour fonts push buttons on panels \"En/Rus\"=0", "Colour Strings \"User\"=0",
        "Colour Strings \"Cpu\"=0", "Colour Strings \"My String\"=0", "", "Font 1=MS Sans Serif",
        "Style 1=[]", "Size 1=8", "", "Font 2=MS Sans Serif", "Style 2=[]", "Size 2=8", "",
        "Font 3=MS Sans Serif", "Style 3=[]", "Size 3=8", "" };
    std::string text;
    // shipped holds 30 rows, so rows caps how many are written, and the Adres row is added only at
    // 31 or more; for example, configFile(x, 20) gives the first 20 rows and no exchange path.
    for (int i = 0; i < rows && i < 30; ++i)
        text += std::string(shipped[i]) + "\r\n";
    if (rows >= 31)
        text += "Adres=" + adres1251 + "\r\n";
    return text;
}

struct WindowFixture : ::testing::Test {
    TempWorkDir dir;
    std::vector<QString> errors;
    ZeroRandom random;
    std::unique_ptr<TForm2> feedDialog;
    std::unique_ptr<TForm3> aboutBox;
    std::unique_ptr<TForm1> form;
    ScriptedDialogs* dialogs = nullptr;

    explicit WindowFixture(int configRows = 31)
    {
        // Words.Dat starts with a title line, followed by KEY^answer; entries separated by CRLF.
        dir.write("Base/Words.Dat",
            cp("Фразы\r\nПРИВЕТ^Здравствуй!;\r\nДЕЛА^Хорошо, спасибо.;\r\nПОГОДА^Солнечно.;\r\n"));
        // Every other list holds one line, so any pick from it gives that line.
        for (const char* stock : { "W1.Dat", "W2.Dat", "X.Dat", "Povtor.Dat", "BigString.Dat", "CPUpvt.dat",
                 "AI.dat", "Pause.Dat", "Begin.dat", "Collection.Dat", "dictionary.dat" })
            dir.write(std::filesystem::path("Base") / stock, cp("Не понимаю.\r\n"));
        // A configRows value below 31 leaves out the exchange path row.
        dir.write("Config.ini", configFile("Txt.Dat", configRows));

        TForm1::Services services;
        services.random = &random;
        services.showError = [this](const QString& message) { errors.push_back(message); };
        // The form takes the scripted random source and the error sink.
        form = std::make_unique<TForm1>(services);
        // The feed dialog is given the form's ConfigFile, so it can only be created after the
        // form.
        feedDialog = std::make_unique<TForm2>(form->ConfigFile);
        aboutBox = std::make_unique<TForm3>();
        // Both secondary windows are stored on the form and attached to it.
        form->Form2 = feedDialog.get();
        form->Form3 = aboutBox.get();
        form->attachSecondary(form->Form2);
        form->attachSecondary(form->Form3);
        // dialogs keeps a raw pointer while the appearance menu takes ownership.
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        form->appearance().setDialogs(std::move(scripted));
    }

    ~WindowFixture() override
    {
        form.reset(); // before the secondary windows it points at
    }

    // The char format of the first shown line with this text.
    QTextCharFormat lineFormat(const QString& text) const
    {
        // Blocks are scanned in document order; an empty block is skipped because it has no
        // fragment, and the first fragment's format stands for the whole line.
        for (QTextBlock b = form->RE1->document()->begin(); b.isValid(); b = b.next())
            if (b.text() == text && b.begin() != b.end())
                return b.begin().fragment().charFormat();
        // With no match the test fails and a default format is returned.
        ADD_FAILURE() << "no line " << text.toStdString();
        return {};
    }
};

} // namespace kvelar::test
