/*
 * Sets up and drives a main window for tests. The constructor silences sound, writes a small base
 * and keeps the shipped Config.ini rows in UTF-8. make() converts those rows back to Windows-1251
 * for Config.ini and builds the window with the fixed clock, the scripted random source and an
 * error list in place of message boxes. attachSecondaryWindows() must come after make(), because
 * it reads the window's ConfigFile. It also hands the window the dialogs the fixture owns. The
 * scripted pickers answer from queues in order and record what each opening was preset with.
 */
#include "window_fixture.h"

#include "appearance_menu.h"
#include "codepage.h"
#include "font_picker.h"
#include "sound_player.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace kvelar::test {

std::optional<QColor> ScriptedAppearanceDialogs::pickColor(QWidget*, const QColor& initial)
{
    // The preset is recorded before the script is checked, so an unexpected dialog still leaves a
    // record of what it opened with.
    colorPresets.push_back(initial);
    if (colors.empty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
    }
    // Answers are taken first in, first out; a scripted nullopt is returned as a cancelled dialog.
    auto answer = colors.front();
    colors.pop_front();
    return answer;
}

std::optional<QFont> ScriptedAppearanceDialogs::pickFont(QWidget*, const QFont& initial, int fixedPointSize)
{
    fontPresets.emplace_back(initial, fixedPointSize);
    if (fonts.empty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return std::nullopt;
    }
    auto answer = fonts.front();
    fonts.pop_front();
    // A scripted font is passed through qtui::plainFont with the caller's fixed point size before
    // it is returned; a scripted cancel stays nullopt.
    return answer ? std::optional<QFont>(qtui::plainFont(*answer, fixedPointSize)) : std::nullopt;
}

WindowFixture::WindowFixture()
{
    // Output is switched off before any window exists, so no player created by make() makes a
    // sound.
    SoundPlayer::setOutputEnabled(false);
    writeBase();
    // Tests edit these UTF-8 rows; configFileText() converts them back when Config.ini is written.
    for (const std::string& row : shippedConfigRows())
        config.push_back(u(row));
}

WindowFixture::~WindowFixture()
{
    // Resetting in the destructor body ends the window before any member is destroyed, including
    // the working folder, clock and random source it was given.
    form.reset();
}

void WindowFixture::writeBase()
{
    // Every base file goes through cp(), so the program reads Windows-1251 rows ending in CR LF.
    dir.write("Base/Words.Dat",
        cp("Kvelar\r\n"
           "ПРИВЕТ^Привет, человек!;\r\n"
           "_ДЕЛА^Хорошо.;\r\n"
           "ПОКА^До встречи!;@\r\n"
           "КАК ДЕЛА^Отлично.|А у тебя?;\r\n"));
    dir.write("Base/W1.Dat", cp("Ответ на вопрос.\r\n"));
    dir.write("Base/W2.Dat", cp("Запасной ответ.\r\n"));
    dir.write("Base/X.Dat", cp("Не ругайся.\r\n"));
    dir.write("Base/Povtor.Dat", cp("Ты повторяешься.\r\n"));
    dir.write("Base/BigString.Dat", cp("Длинно.\r\n"));
    dir.write("Base/CPUpvt.dat", cp("Опять.\r\n"));
    dir.write("Base/AI.dat", cp("Первая.\r\nЗамечание.\r\n"));
    dir.write("Base/Pause.Dat", cp("Ты где?\r\n"));
    dir.write("Base/Begin.dat", cp("Здравствуй!\r\n"));
    // These two are written empty rather than left out, so the files exist.
    dir.write("Base/Collection.Dat", "");
    dir.write("Base/Log.Quoran", "");
    dir.write("Base/dictionary.dat", cp("привет\r\n"));
}

void WindowFixture::writeConfig()
{
    dir.write("Config.ini", configFileText());
}

std::string WindowFixture::configFileText() const
{
    std::vector<std::string> rows;
    // cp() fails the test on any character the code page lacks.
    for (const std::string& row : config)
        rows.push_back(cp(row));
    return configText(rows);
}

TForm1& WindowFixture::make(bool withConfig, bool stopTimers)
{
    // With withConfig false, whatever Config.ini the test wrote is left in place, or the folder
    // has none.
    if (withConfig)
        writeConfig();
    WindowServices services;
    services.clock = &clock;
    services.random = &random;
    // Messages are collected instead of shown, so no modal box blocks the test and the test can
    // check them.
    services.showError = [this](const QString& message) { errors << message; };
    form = std::make_unique<TForm1>(std::move(services));
    // Timers are stopped only after construction, since the window starts them while it is being
    // built.
    if (stopTimers)
        for (QTimer* t : allTimers())
            t->stop();
    return *form;
}

void WindowFixture::attachSecondaryWindows()
{
    feedDialog = std::make_unique<TForm2>(form->ConfigFile);
    aboutBox = std::make_unique<TForm3>();
    form->Form2 = feedDialog.get();
    form->Form3 = aboutBox.get();
    form->attachSecondary(form->Form2);
    form->attachSecondary(form->Form3);
    auto scripted = std::make_unique<ScriptedAppearanceDialogs>();
    dialogs = scripted.get();
    form->appearance().setDialogs(std::move(scripted));
}

std::vector<QTimer*> allTimers(const TForm1& form)
{
    return { form.T1, form.T2, form.T3, form.T4, form.T5, form.T6, form.T7, form.T8, form.T9, form.T10,
        form.T11, form.T12, form.T13 };
}

QTextCharFormat lineFormat(const TForm1& form, const QString& text)
{
    for (QTextBlock b = form.RE1->document()->begin(); b.isValid(); b = b.next())
        if (b.text() == text && b.begin() != b.end())
            return b.begin().fragment().charFormat();
    ADD_FAILURE() << "no line " << text.toStdString();
    return {};
}

std::vector<QTimer*> WindowFixture::allTimers() const
{
    return test::allTimers(*form);
}

void WindowFixture::type(const QString& text)
{
    // Appends to the current text with one setText per call.
    form->Input->setText(form->Input->text() + text);
}

std::vector<std::string> WindowFixture::logLines() const
{
    return form->dialogue().transcript().lines().strings();
}

QTextCharFormat WindowFixture::lineFormat(const QString& text) const
{
    return test::lineFormat(*form, text);
}

} // namespace kvelar::test
