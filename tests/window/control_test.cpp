// The control poll, Enter and Ctrl+Z, the reserved-character guard, the input line's code page,
// the secondary-window rule and the way errors reach the user.

#include "appearance_menu.h"
#include "poll_pacer.h"
#include "secondary_window.h"
#include "window_fixture.h"

#include <QTest>
#include <QTextBlock>
#include <QValidator>
#include <gtest/gtest.h>

namespace kvelar::test {
namespace {

// Built without make, so each test calls make() itself, and calls showActive only where focus or
// real key clicks matter.
class ControlTest : public ::testing::Test, public WindowFixture {
protected:
    // Key clicks and focus checks need an active window; the ASSERT fails the test if the window
    // never becomes active.
    void showActive()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

// With the input line and the display both empty, one T1Timer disables everything. Typing enables
// Speak, EnRus and Talk. A display line with an empty input enables Cancel and N3.
TEST_F(ControlTest, PollFollowsTheInputLineAndTheDisplay)
{
    TForm1& form = make();
    form.T1Timer();
    EXPECT_FALSE(form.Speak->isEnabled());
    EXPECT_FALSE(form.EnRus->isEnabled());
    EXPECT_FALSE(form.Talk->isEnabled());
    EXPECT_FALSE(form.Cancel->isEnabled());
    EXPECT_FALSE(form.N3->isEnabled());

    type(QStringLiteral("а"));
    form.T1Timer();
    EXPECT_TRUE(form.Speak->isEnabled());
    EXPECT_TRUE(form.EnRus->isEnabled());
    EXPECT_TRUE(form.Talk->isEnabled());

    form.display().append(QStringLiteral("строка"), DialogueDisplay::LineStyle::Bot);
    form.Input->clear();
    form.T1Timer();
    EXPECT_FALSE(form.Speak->isEnabled());
    EXPECT_FALSE(form.Talk->isEnabled());
    EXPECT_TRUE(form.Cancel->isEnabled());
    EXPECT_TRUE(form.N3->isEnabled());

    // An empty line after the last one is not counted.
    form.display().clear();
    // The display is cleared first, so this empty Service line is its only line.
    form.display().append(QString(), DialogueDisplay::LineStyle::Service);
    form.T1Timer();
    EXPECT_FALSE(form.Cancel->isEnabled());
}

// Panel 0 reading "[NONE]" keeps N23 disabled after a poll; a word in the panel enables it.
TEST_F(ControlTest, PollEnablesF5OnlyForAnOfferedCompletion)
{
    TForm1& form = make();
    const struct {
        const char* panel;
        bool enabled;
    } cases[] = { { "[NONE]", false }, { "Привет", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        // fromUtf8 because the panel texts are UTF-8 char literals.
        form.SB1->setPanelText(0, QString::fromUtf8(c.panel));
        form.T1Timer();
        EXPECT_EQ(form.N23->isEnabled(), c.enabled);
    }
}

// With the input line still empty, T11 starts only once N24 is checked.
TEST_F(ControlTest, PollRequestsASearchForAnEmptyLineWithSpeedWordOn)
{
    TForm1& form = make();
    form.T1Timer();
    EXPECT_FALSE(form.T11->isActive());
    form.N24->setChecked(true);
    form.T1Timer();
    EXPECT_TRUE(form.T11->isActive());
}

// RE1 takes the focus first, and one T1Timer must move it back to Input.
TEST_F(ControlTest, PollTakesTheFocusBackToTheInputLine)
{
    TForm1& form = make();
    showActive();
    form.RE1->setFocus();
    ASSERT_FALSE(form.Input->hasFocus());
    form.T1Timer();
    EXPECT_TRUE(form.Input->hasFocus());
}

// Return on an empty line after a poll adds nothing. After typing and another poll, Return adds
// the user line and the reply, empties the input, plays MP2 and MP5 once each and leaves the form
// not busy.
TEST_F(ControlTest, EnterRunsATurnOnlyWhileTalkIsEnabled)
{
    TForm1& form = make();
    showActive();
    form.T1Timer();
    QTest::keyClick(form.Input, Qt::Key_Return);
    EXPECT_EQ(form.display().lineCount(), 0);

    type(QStringLiteral("привет"));
    // Talk's state comes from the poll, so the poll must run after typing for Talk to be enabled
    // when Return arrives.
    form.T1Timer();
    QTest::keyClick(form.Input, Qt::Key_Return);
    ASSERT_EQ(form.display().lineCount(), 2);
    // The typed "привет" is shown with a capital letter and a full stop.
    EXPECT_EQ(form.display().line(0), QStringLiteral("Привет."));
    EXPECT_EQ(form.display().line(1), QStringLiteral("Привет, человек!"));
    EXPECT_TRUE(form.Input->text().isEmpty());
    EXPECT_EQ(form.MP2->playCount(), 1);
    EXPECT_EQ(form.MP5->playCount(), 1);
    EXPECT_FALSE(form.isBusy());
}

// Styles are set straight on AppearanceMenu before the turn. ColorDialog2 with FontDialog1 must
// style the user line, ColorDialog3 with FontDialog2 the bot line, and both blocks must be
// centred.
TEST_F(ControlTest, LinesAreCentredInTheirSpeakersStyles)
{
    TForm1& form = make();
    form.appearance().ColorDialog2 = Qt::red;
    form.appearance().FontDialog1.setBold(true);
    form.appearance().ColorDialog3 = Qt::blue;
    form.appearance().FontDialog2.setItalic(true);
    form.appearance().FontDialog2.setPointSize(14);
    type(QStringLiteral("привет"));
    form.SpeakClick();

    const QTextBlock user = form.RE1->document()->findBlockByNumber(0);
    const QTextBlock bot = user.next();
    // Masked with AlignHorizontal_Mask, so vertical flags in the alignment cannot break the
    // comparison.
    EXPECT_EQ(user.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(bot.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The first fragment's format stands for the whole line.
    const QTextCharFormat userFormat = user.begin().fragment().charFormat();
    const QTextCharFormat botFormat = bot.begin().fragment().charFormat();
    EXPECT_EQ(userFormat.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(userFormat.fontWeight(), QFont::Bold);
    EXPECT_FALSE(userFormat.fontItalic());
    EXPECT_EQ(botFormat.foreground().color(), QColor(Qt::blue));
    EXPECT_TRUE(botFormat.fontItalic());
    EXPECT_EQ(botFormat.fontPointSize(), 14);
}

// After one turn CancelClick removes the bot's line and one log line and starts T7; N3Click then
// removes the remaining user line.
TEST_F(ControlTest, UndoRemovesOneLineAtATimeAndArmsTheEffect)
{
    TForm1& form = make();
    type(QStringLiteral("привет"));
    form.SpeakClick();
    // Counted after the turn, so the undo must remove exactly one log line.
    const std::size_t logged = logLines().size();

    form.CancelClick();
    ASSERT_EQ(form.display().lineCount(), 1);
    EXPECT_EQ(form.display().line(0), QStringLiteral("Привет."));
    EXPECT_EQ(logLines().size(), logged - 1);
    EXPECT_TRUE(form.T7->isActive());

    form.N3Click();
    EXPECT_EQ(form.display().lineCount(), 0);
}

// Ctrl+Z in Input removes one display line and keeps the typed text. After the display is cleared
// and polled, the same key removes no line.
TEST_F(ControlTest, CtrlZReachesTheUndoEvenFromTheInputLine)
{
    TForm1& form = make();
    showActive();
    type(QStringLiteral("привет"));
    form.SpeakClick();
    type(QStringLiteral("абв"));
    // The poll puts the focus on Input, which the next ASSERT checks before the key goes there.
    form.T1Timer();
    ASSERT_TRUE(form.Input->hasFocus());
    QTest::keyClick(form.Input, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.display().lineCount(), 1);
    EXPECT_EQ(form.Input->text(), QStringLiteral("абв"));

    // With nothing to undo the key is the input line's own again.
    form.display().clear();
    // The poll is run again so that the state it sets reflects the now empty display.
    form.T1Timer();
    QTest::keyClick(form.Input, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.display().lineCount(), 0);
}

// With panel 0 reading "Загрузка окончена", F5 leaves T11 stopped; with a word there, F5 starts
// it.
TEST_F(ControlTest, F5IsAKeyOnlyCommandWhileACompletionIsOffered)
{
    TForm1& form = make();
    showActive();
    form.SB1->setPanelText(0, QStringLiteral("Загрузка окончена"));
    form.T1Timer();
    QTest::keyClick(form.Input, Qt::Key_F5);
    EXPECT_FALSE(form.T11->isActive());

    form.SB1->setPanelText(0, QStringLiteral("привет"));
    form.T1Timer();
    QTest::keyClick(form.Input, Qt::Key_F5);
    EXPECT_TRUE(form.T11->isActive()); // the F5 command requests a completion search
}

// Ten T5Timer calls leave a line without reserved characters untouched and RE1 enabled. With each
// of the five reserved characters, the line is emptied within four calls and RE1 is disabled.
TEST_F(ControlTest, GuardClearsALineWithAReservedCharacter)
{
    TForm1& form = make();
    type(QStringLiteral("абв"));
    for (int i = 0; i < 10; ++i)
        form.T5Timer();
    EXPECT_EQ(form.Input->text(), QStringLiteral("абв"));
    EXPECT_TRUE(form.RE1->isEnabled());

    for (const QString& reserved : { QStringLiteral("^"), QStringLiteral("_"), QStringLiteral(";"),
             QStringLiteral("@"), QStringLiteral("|") }) {
        SCOPED_TRACE(reserved.toStdString());
        form.Input->setText(QStringLiteral("аб") + reserved + QStringLiteral("в"));
        // The loop stops as soon as the line is empty, so four calls is only an upper bound.
        for (int i = 0; i < 4 && !form.Input->text().isEmpty(); ++i)
            form.T5Timer();
        EXPECT_TRUE(form.Input->text().isEmpty());
        EXPECT_FALSE(form.RE1->isEnabled());
    }
}

// The validator accepts Russian letters and punctuation and refuses an emoji or Chinese text. A
// key event carrying "中" leaves the typed line as it was.
TEST_F(ControlTest, InputLineRefusesWhatWindows1251CannotHold)
{
    TForm1& form = make();
    const QValidator* validator = form.Input->validator();
    ASSERT_NE(validator, nullptr);
    // validate takes pos by reference; the same variable is reused for every call.
    int pos = 0;
    QString russian = QStringLiteral("Ёлка, №5 — «да»");
    EXPECT_EQ(validator->validate(russian, pos), QValidator::Acceptable);
    for (QString foreign : { QStringLiteral("привет 😀"), QStringLiteral("中文") }) {
        SCOPED_TRACE(foreign.toStdString());
        EXPECT_EQ(validator->validate(foreign, pos), QValidator::Invalid);
    }
    showActive();
    type(QStringLiteral("да"));
    // Key_unknown with a text sends a character that belongs to no key, the way an input method
    // does.
    QTest::sendKeyEvent(QTest::Click, form.Input, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
    EXPECT_EQ(form.Input->text(), QStringLiteral("да"));
}

// quietFor is replaced, so the test sets the idle time itself. At 0 the poll stays at kFastTick;
// at 5000 the pacer turns slow and both intervals grow, while T1 stays active.
TEST_F(ControlTest, IdlePollsSlowDownAndWakeAtTheNextActivity)
{
    TForm1& form = make();
    // Started first, so the interval and active checks below apply to running timers.
    for (QTimer* poll : { form.T1, form.T5 })
        poll->start();
    PollPacer& pacer = form.pacer();
    qint64 quiet = 0;
    // Captures quiet by reference, so each later assignment changes what the pacer sees.
    pacer.quietFor = [&quiet] { return quiet; };

    form.T1Timer();
    EXPECT_EQ(form.T1->interval(), TForm1::kFastTick);
    quiet = 5000;
    form.T1Timer();
    EXPECT_TRUE(pacer.isSlow());
    EXPECT_GT(form.T1->interval(), TForm1::kFastTick);
    EXPECT_GT(form.T5->interval(), TForm1::kFastTick);
    EXPECT_TRUE(form.T1->isActive());

    // Typing brings the fast rate back, and it stays until the guard has seen the whole line.
    type(QStringLiteral("абв"));
    EXPECT_FALSE(pacer.isSlow());
    EXPECT_EQ(form.T5->interval(), TForm1::kFastTick);
    form.T1Timer();
    EXPECT_FALSE(pacer.isSlow());
    for (int i = 0; i < 4; ++i)
        form.T5Timer();
    // After four T5 ticks over the three-letter line, the pacer is slow again.
    EXPECT_TRUE(pacer.isSlow());

    // So does any input event, and a timer stopped meanwhile stays stopped.
    form.T5->stop();
    // Shift alone changes no text, so this shows that any key press counts as activity, not only
    // typing.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(form.Input, &press);
    EXPECT_FALSE(pacer.isSlow());
    EXPECT_EQ(form.T1->interval(), TForm1::kFastTick);
    EXPECT_FALSE(form.T5->isActive());
}

// Adds nothing to SecondaryWindow; the tests below need only a window that openSecondary can take.
class Stub : public SecondaryWindow { };

// openSecondary disables the form and stops T1, while the stub is shown and enabled. A close by
// the window manager and requestClose both give the form back.
TEST_F(ControlTest, SecondaryWindowsDisableTheMainWindowUntilClosed)
{
    TForm1& form = make();
    form.T1->start();
    Stub stub;
    form.openSecondary(&stub);
    EXPECT_FALSE(form.isEnabled());
    EXPECT_FALSE(form.T1->isActive());
    EXPECT_TRUE(stub.isVisible());
    EXPECT_TRUE(stub.isEnabled());

    // A close request of the window manager takes the same road as the window's own command.
    stub.close();
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(form.T1->isActive());
    EXPECT_FALSE(stub.isVisible());

    // The same stub is opened again to check the requestClose path on its own.
    form.openSecondary(&stub);
    stub.requestClose();
    EXPECT_TRUE(form.isEnabled());
}

// With Words.Dat removed, a turn reports exactly one error text. It still shows the user's line,
// and leaves the form not busy with no override cursor set.
TEST_F(ControlTest, AFailedTurnShowsTheMessageAndLeavesNoHourglass)
{
    TForm1& form = make();
    std::filesystem::remove(dir.path() / "Base/Words.Dat");
    type(QStringLiteral("как дела"));
    form.SpeakClick();
    EXPECT_EQ(errors, QStringList { QStringLiteral("Cannot open file Base\\Words.Dat") });
    EXPECT_EQ(form.display().lineCount(), 1); // the user's line was already shown
    EXPECT_FALSE(form.isBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Five failing T3 ticks report once while T3 stays active and Input read-only. After writeBase one
// tick stops T3, frees Input, enables Speak and fills both status panels. Removing the file again
// reports a second error.
TEST_F(ControlTest, ATimerStepThatKeepsFailingReportsOnce)
{
    TForm1& form = make();
    std::filesystem::remove(dir.path() / "Base/Words.Dat");
    form.T3->start();
    for (int i = 0; i < 5; ++i)
        form.T3Timer();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(form.T3->isActive()); // it tries again at its next tick
    EXPECT_TRUE(form.Input->isReadOnly());

    writeBase();
    form.T3Timer();
    EXPECT_FALSE(form.T3->isActive());
    EXPECT_FALSE(form.Input->isReadOnly());
    EXPECT_TRUE(form.Speak->isEnabled());
    EXPECT_EQ(form.SB1->panelText(0), QStringLiteral("Загрузка окончена"));
    EXPECT_EQ(
        form.SB1->panelText(1), QStringLiteral("Программе известно:   [главные фразы - 3   ветки - 1]"));

    // After a success the same failure is news again.
    std::filesystem::remove(dir.path() / "Base/Words.Dat");
    form.T3Timer();
    EXPECT_EQ(errors.size(), 2);
}

// One T8 tick stops T8 and appends counts to three menu captions; the total is 4 + 10 = 14.
TEST_F(ControlTest, StatisticsCompleteTheMenuCaptionsOnce)
{
    TForm1& form = make();
    form.T8->start();
    form.T8Timer();
    EXPECT_FALSE(form.T8->isActive());
    EXPECT_EQ(form.N18->text(), QStringLiteral("&Входящие выражения: [4]"));
    EXPECT_EQ(form.N19->text(), QStringLiteral("&Исходящие выражения: [10]"));
    EXPECT_EQ(form.N20->text(), QStringLiteral("&Итого: [14]"));
}

} // namespace
} // namespace kvelar::test
