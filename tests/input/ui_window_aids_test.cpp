// The typing aids in the real main window: E/R and Ctrl+S, Speed Word with its key hook, the
// on-screen keyboard as Form4, and the full-screen layout.

#include "codepage.h"
#include "input_aids.h"
#include "main_window.h"
#include "on_screen_keyboard.h"
#include "sound_player.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kvelar;
using test::cp;

namespace {

// The window on the shipped stock lists, a one-phrase base and a small dictionary.
class AidsTest : public ::testing::Test, public test::WindowFixture {
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::path(KVELAR_DATA_DIR) / "Base", dir.path() / "Base",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        dir.write("Base/Words.Dat", cp("Kvelar\r\nПРИВЕТ^Привет!;\r\n"));
        writeDictionary({ "ПРОСТО", "привет", "книга", "прибой", "пример" });
        make();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    void TearDown() override
    {
        keyboard.reset();
        form.reset();
    }

    void writeDictionary(std::initializer_list<const char*> entries)
    {
        std::string text;
        for (const char* e : entries)
            text += cp(e) + "\r\n";
        dir.write("Base/dictionary.dat", text);
    }

    QString panel0() const { return form->SB1->panelText(0); }

    void showActive()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->Input->setFocus();
    }

    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 3000)
            QTest::qWait(10);
        return done();
    }

    std::unique_ptr<TForm4> keyboard;
};

// --- E/R --------------------------------------------------------------------------------------------

TEST_F(AidsTest, EnRusRewritesTheLineOnceAndOnlyWhenItChanges)
{
    type(QStringLiteral("ghbdtn, vbh!"));
    const int button = form->MP3->playCount();
    const int clicks = form->MP1->playCount();
    QSignalSpy changes(form->Input, &QLineEdit::textChanged);

    form->aids().EnRusClick();
    EXPECT_EQ(form->Input->text(), QStringLiteral("привет, мир!"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form->MP3->playCount(), button + 1);
    EXPECT_EQ(form->MP1->playCount(), clicks + 1);

    // Already Cyrillic: the button sound, and nothing else.
    form->aids().EnRusClick();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(form->MP3->playCount(), button + 2);
    EXPECT_EQ(form->MP1->playCount(), clicks + 1);

    form->Input->clear();
    form->aids().EnRusClick();
    EXPECT_EQ(form->Input->text(), QString());
    EXPECT_EQ(form->MP3->playCount(), button + 3);
}

TEST_F(AidsTest, CtrlSDoesWhatTheButtonDoesWhileItIsEnabled)
{
    showActive();
    QTest::keyClick(form->Input, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->Input->text(), QString()) << "the button is disabled on an empty line";

    type(QStringLiteral("Ntcn 123"));
    form->T1Timer(); // enables E/R
    ASSERT_TRUE(form->EnRus->isEnabled());
    const int button = form->MP3->playCount();
    QTest::keyClick(form->Input, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->Input->text(), QStringLiteral("Тест 123"));
    EXPECT_EQ(form->MP3->playCount(), button + 1);
}

// --- Speed Word -------------------------------------------------------------------------------------

TEST_F(AidsTest, SpeedWordOffersAndF5TakesTheCompletion)
{
    EXPECT_FALSE(form->N24->isChecked());
    form->N24->trigger(); // the menu's own check flip is taken back; the handler sets it
    EXPECT_TRUE(form->N24->isChecked());
    EXPECT_EQ(form->aids().SpeedWord.size(), 5u);
    EXPECT_EQ(panel0(), QStringLiteral("[NONE]"));
    EXPECT_TRUE(form->T11->isActive());

    type(QStringLiteral("Я хочу пр"));
    EXPECT_EQ(form->aids().completion.completionIndex, -1);
    EXPECT_TRUE(form->T11->isActive());
    form->aids().T11Timer();
    EXPECT_FALSE(form->T11->isActive());
    EXPECT_EQ(panel0(), QStringLiteral("ПРОСТО"));
    EXPECT_EQ(form->aids().completion.completionIndex, 0);

    form->aids().N23Click();
    EXPECT_EQ(form->Input->text(), QStringLiteral("Я хочу просто"));
    EXPECT_TRUE(form->T11->isActive());
    form->aids().T11Timer();
    EXPECT_EQ(panel0(), QStringLiteral("ПРОСТО"));
    EXPECT_EQ(form->aids().completion.completionText, "");

    // A line ending in a separator offers nothing.
    type(QStringLiteral("!"));
    form->aids().T11Timer();
    EXPECT_EQ(panel0(), QStringLiteral("[NONE]"));
    EXPECT_EQ(form->aids().completion.completionIndex, -1);
}

TEST_F(AidsTest, SpeedWordOffLeavesThePanelAlone)
{
    form->N24->trigger();
    form->N24->trigger();
    EXPECT_FALSE(form->N24->isChecked());
    EXPECT_EQ(panel0(), QStringLiteral("Загрузка окончена"));
    EXPECT_FALSE(form->T11->isActive());

    type(QStringLiteral("пр"));
    EXPECT_FALSE(form->T11->isActive());
    EXPECT_EQ(panel0(), QStringLiteral("Загрузка окончена"));
}

TEST_F(AidsTest, MissingDictionaryKeepsTheFeatureAsItWas)
{
    form->N24->trigger();
    ASSERT_TRUE(form->N24->isChecked());
    std::filesystem::remove(dir.path() / "Base/dictionary.dat");

    form->N24->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Cannot open file")))
        << errors.front().toStdString();
    EXPECT_TRUE(form->N24->isChecked());
    EXPECT_EQ(form->aids().SpeedWord.size(), 5u);
}

// Keys reach the hook through the real event path, once per press although the input line leaves
// Up and Down to its parents, and still reach the input line.
TEST_F(AidsTest, ArrowKeysMoveThroughTheDictionary)
{
    showActive();
    form->N24->trigger();
    type(QStringLiteral("при"));
    form->aids().T11Timer();
    ASSERT_EQ(panel0(), QStringLiteral("привет")); // entry 1

    QTest::keyClick(form->Input, Qt::Key_Down);
    EXPECT_EQ(form->aids().completion.completionIndex, 2);
    EXPECT_EQ(panel0(), QStringLiteral("книга"));
    EXPECT_TRUE(form->T11->isActive());
    form->aids().T11Timer();
    EXPECT_EQ(panel0(), QStringLiteral("прибой")); // entry 3

    QTest::keyClick(form->Input, Qt::Key_Up);
    EXPECT_EQ(panel0(), QStringLiteral("привет")); // entry 1 at once
    form->aids().T11Timer();
    EXPECT_EQ(panel0(), QStringLiteral("прибой")); // the search from entry 2 finds entry 3 again

    QTest::keyClick(form->Input, Qt::Key_Shift);
    form->aids().T11Timer();
    EXPECT_EQ(panel0(), QStringLiteral("пример")); // the next match

    // A key that types is seen by the hook and then changes the line: the search starts over.
    QTest::sendKeyEvent(QTest::Click, form->Input, Qt::Key_unknown, QStringLiteral("м"), Qt::NoModifier);
    EXPECT_EQ(form->Input->text(), QStringLiteral("прим"));
    EXPECT_EQ(form->aids().completion.completionIndex, -1);
    form->aids().T11Timer();
    EXPECT_EQ(panel0(), QStringLiteral("пример"));

    // Off: the keys do nothing to the completion.
    form->N24->trigger();
    const int index = form->aids().completion.completionIndex;
    QTest::keyClick(form->Input, Qt::Key_Down);
    EXPECT_EQ(form->aids().completion.completionIndex, index);
    EXPECT_EQ(panel0(), QStringLiteral("Загрузка окончена"));
}

// --- On-screen keyboard -----------------------------------------------------------------------------

TEST_F(AidsTest, KeyboardOpensOverTheDisabledWindowAndGivesItBack)
{
    keyboard = form->aids().createForm4();
    form->Form4 = keyboard.get();
    form->attachSecondary(form->Form4);
    form->show();
    form->T1->start();

    form->N24->trigger();
    type(QStringLiteral("Я хочу пр"));
    form->aids().T11Timer();
    ASSERT_EQ(panel0(), QStringLiteral("ПРОСТО"));

    form->aids().N22Click();
    EXPECT_EQ(form->Talk->text(), QStringLiteral("ОСТО"));
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->T1->isActive());
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_TRUE(keyboard->T1->isActive());

    // Each key is a change of the main line: the key-click sound plays, the completion follows.
    const int clicks = form->MP1->playCount();
    keyboard->key(QStringLiteral("SB46"))->click(); // р
    EXPECT_EQ(form->Input->text(), QStringLiteral("Я хочу прр"));
    keyboard->SB62->click();
    EXPECT_EQ(form->Input->text(), QStringLiteral("Я хочу пр"));
    EXPECT_EQ(form->MP1->playCount(), clicks + 2);
    EXPECT_TRUE(form->T11->isActive());
    form->aids().T11Timer();
    keyboard->T1Timer();
    EXPECT_TRUE(form->N23->isEnabled());

    // F5 of the keyboard takes the snapshot of the moment it opened.
    keyboard->N3Click();
    EXPECT_EQ(form->Input->text(), QStringLiteral("Я хочу просто"));

    // [Enter] runs a turn although the main window is disabled.
    keyboard->SB66->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(form->Input->text(), QString());
    EXPECT_GE(form->display().lineCount(), 1);

    // A close by the window manager does what the menu's "hide" does.
    keyboard->close();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->T1->isActive());
    EXPECT_FALSE(keyboard->T1->isActive());
}

// --- Full screen ------------------------------------------------------------------------------------

TEST_F(AidsTest, FullScreenAndBack)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SB1->setPanelText(0, QStringLiteral("ПРОСТО"));
    QWidget* surface = form->centralWidget();
    const QSize normalWindow = form->size();
    const QSize normalSurface = surface->size();

    form->N40->trigger();
    EXPECT_TRUE(form->N40->isChecked());
    EXPECT_EQ(form->N40->text(), QStringLiteral("Normal"));
    EXPECT_TRUE(form->isMaximized());
    ASSERT_TRUE(waitFor([&] { return surface->width() > normalSurface.width(); }));
    QTest::qWait(20);

    // The controls fill the grown client area the way they fill the designed one.
    const int W = surface->width() + 5;
    const int H = surface->height() + 63;
    EXPECT_EQ(form->TabControl1->geometry(), QRect(0, 0, W - 4, H - 92));
    EXPECT_EQ(form->RE1->geometry(), QRect(3, 5, W - 11, H - 101));
    EXPECT_EQ(form->TabControl2->geometry(), QRect(0, H - 93, W - 5, 30));
    EXPECT_EQ(form->TabControl2->geometry().bottom() + 1, surface->height());
    EXPECT_EQ(form->Input->geometry(), QRect(3, 5, W - 167, 21));
    EXPECT_EQ(form->Cancel->x(), W - 163);
    EXPECT_EQ(form->EnRus->x(), W - 136);
    EXPECT_EQ(form->Speak->x(), W - 93);
    EXPECT_EQ(panel0(), QStringLiteral("ПРОСТО"));

    form->N40->trigger();
    EXPECT_FALSE(form->N40->isChecked());
    EXPECT_EQ(form->N40->text(), QStringLiteral("Full Screen"));
    EXPECT_FALSE(form->isMaximized());
    ASSERT_TRUE(waitFor([&] { return form->size() == normalWindow; }));
    EXPECT_EQ(surface->size(), normalSurface);
    EXPECT_EQ(form->TabControl1->geometry(), QRect(0, 0, 588, 313));
    EXPECT_EQ(form->RE1->geometry(), QRect(3, 5, 581, 305));
    EXPECT_EQ(form->TabControl2->geometry(), QRect(0, 312, 585, 30));
    EXPECT_EQ(form->Input->geometry(), QRect(3, 5, 422, 21));
    EXPECT_EQ(form->Cancel->geometry(), QRect(426, 5, 27, 22));
    EXPECT_EQ(form->EnRus->geometry(), QRect(453, 5, 43, 22));
    EXPECT_EQ(form->Speak->geometry(), QRect(496, 5, 86, 22));
    EXPECT_EQ(panel0(), QStringLiteral("ПРОСТО"));
}

} // namespace
