// The dialogue's course in the window: the log block at exit, the close box, the two modes, the
// greeting and the idle remark, the start-of-dialogue effect and the closing animation.

#include "appearance_menu.h"
#include "external_feed.h"
#include "feed_dialog.h"
#include "line_list.h"
#include "secondary_window.h"
#include "window_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace kvelar::test {
namespace {

// The tests build windows through make(), type into the input line and read back both the display
// and the log file.
class FlowTest : public ::testing::Test, public WindowFixture {
protected:
    std::vector<std::string> logFile()
    {
        LineList log;
        log.load("Base\\Log.Quoran");
        // LineList::load is given a backslash path, as the program itself writes it.
        std::vector<std::string> lines = log.lines().strings();
        // A final empty string is dropped only when the list holds more strings than count()
        // reports, so a trailing line break does not show up as an extra empty log line.
        if (!lines.empty() && lines.back().empty() && static_cast<int>(lines.size()) > log.count())
            lines.pop_back();
        return lines;
    }
    std::string footer() const
    {
        // The time is read from clock.timeText at call time, so tests set the time first and then
        // call footer().
        return cp("Конец диалога:           Дата - 17.12.2026   |   Время - ") + clock.timeText;
    }
    // Each log block ends with this rule of 53 '=' characters.
    const std::string rule = std::string(53, '=');
};

TEST_F(FlowTest, ExitRightAfterStartWritesTheHeaderBlock)
{
    TForm1& form = make();
    QSignalSpy closed(&form, &TForm1::closed);
    form.T12Timer();
    clock.timeText = "10:05:00";
    form.N4Click();

    // The block is: two blank lines, an 80-dash separator, the header stamped 10:00:00 by
    // T12Timer, two blank lines, the footer stamped 10:05:00, and the rule.
    const std::vector<std::string> expected { "", "", std::string(80, '-'),
        cp("Начало диалога:           Дата - 17.12.2026   |   Время - 10:00:00"), "", "", footer(), rule };
    EXPECT_EQ(logFile(), expected);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FlowTest, ADialogueAfterNewDialogueIsAppendedAfterEarlierBlocks)
{
    TForm1& form = make();
    form.T12Timer();
    // N2Click empties the display and starts T7 and T10.
    form.N2Click();
    EXPECT_EQ(form.display().lineCount(), 0);
    EXPECT_TRUE(form.T7->isActive());
    EXPECT_TRUE(form.T10->isActive());
    form.N4Click();
    // The block written after N2Click has no header or dialogue lines: just two blank lines, the
    // footer and the rule.
    const std::vector<std::string> first { "", "", footer(), rule };
    EXPECT_EQ(logFile(), first);

    // A second run adds its block after the first one's rule.
    TForm1& again = make();
    type(QStringLiteral("привет"));
    clock.timeText = "10:00:01";
    again.SpeakClick();
    again.N4Click();
    std::vector<std::string> both = first;
    for (const std::string& line : { std::string(), cp("[10:00:01] USER:     Привет."),
             cp("[10:00:01] CPU:     Привет, человек!"), std::string(), footer(), rule })
        both.push_back(line);
    EXPECT_EQ(logFile(), both);
}

TEST_F(FlowTest, AFailedExitKeepsTheWindowAndTheTranscript)
{
    TForm1& form = make();
    QSignalSpy closed(&form, &TForm1::closed);
    form.T12Timer();
    // Without the log file the exit fails. The window stays open, the four transcript lines from
    // T12Timer remain, and no log file is created.
    std::filesystem::remove(dir.path() / "Base/Log.Quoran");
    form.N4Click();
    EXPECT_EQ(errors, QStringList { QStringLiteral("Cannot open file Base\\Log.Quoran") });
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(logLines().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Base/Log.Quoran"));
}

TEST_F(FlowTest, TheCloseBoxWritesNothing)
{
    TForm1& form = make();
    form.show();
    form.T12Timer();
    type(QStringLiteral("привет"));
    form.SpeakClick();
    form.close();
    // Closing with the close box skips the exit sequence, so the log that the fixture created
    // empty stays empty.
    EXPECT_EQ(dir.read("Base/Log.Quoran"), "");
}

TEST_F(FlowTest, ModeSwitchLeavesTealServiceLinesInTheDisplayOnly)
{
    TForm1& form = make();
    form.T1->start();
    form.T12Timer();
    const std::vector<std::string> transcript = logLines();
    type(QStringLiteral("текст"));

    // Switching to Cpu\Cpu stops the input timer T1, starts the feed timer T6 and keeps exactly
    // one mode item checked.
    form.Cpu31Click();
    EXPECT_FALSE(form.T1->isActive());
    EXPECT_TRUE(form.T6->isActive());
    EXPECT_TRUE(form.Cpu31->isChecked());
    EXPECT_FALSE(form.CpuUser1->isChecked());
    EXPECT_EQ(form.SB1->panelText(2), QStringLiteral("Режим Cpu\\Cpu"));

    form.CpuUser1Click();
    EXPECT_TRUE(form.T1->isActive());
    EXPECT_FALSE(form.T6->isActive());
    EXPECT_TRUE(form.CpuUser1->isChecked());
    EXPECT_FALSE(form.Cpu31->isChecked());
    EXPECT_EQ(form.SB1->panelText(2), QStringLiteral("Режим Cpu\\User"));
    EXPECT_TRUE(form.Input->text().isEmpty());

    // The trailing empty string is the display's last, empty block; lineCount still reports two
    // lines.
    const QStringList expected { QStringLiteral("Сервис:   // Режим диалога Cpu\\Cpu."),
        QStringLiteral("Сервис:   // Режим диалога Cpu\\User."), QString() };
    QStringList shown;
    for (QTextBlock block = form.RE1->document()->begin(); block.isValid(); block = block.next()) {
        shown << block.text();
        // Each block, the empty last one included, has the teal foreground RGB (0, 128, 128).
        EXPECT_EQ(block.charFormat().foreground().color(), QColor(0, 128, 128)) << block.text().toStdString();
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(form.display().lineCount(), 2);
    // Service lines never reach the transcript, which is unchanged since T12Timer.
    EXPECT_EQ(logLines(), transcript);

    // Choosing the checked mode again adds another service line.
    form.CpuUser1Click();
    EXPECT_EQ(form.display().lineCount(), 4);

    // A service line keeps the face, size and style the display's text already has.
    form.appearance().FontDialog2.setItalic(true);
    form.appearance().FontDialog2.setPointSize(15);
    // A bot line in italic 15-point text is added first, so the next service line has a style to
    // inherit.
    form.display().append(QStringLiteral("бот"), DialogueDisplay::LineStyle::Bot);
    form.Cpu31Click();
    const QTextCharFormat service = form.RE1->document()->lastBlock().begin().fragment().charFormat();
    EXPECT_EQ(service.foreground().color(), QColor(0, 128, 128));
    EXPECT_TRUE(service.fontItalic());
    EXPECT_EQ(service.fontPointSize(), 15);
}

TEST_F(FlowTest, TheCpuCpuTurnTakesTheExchangeBuffersFirstLine)
{
    TForm1& form = make();
    // The feed dialog is attached as Form2 so the turn can find the exchange path "Txt.Dat".
    TForm2 feedDialog(form.ConfigFile);
    feedDialog.setExchangePath("Txt.Dat");
    form.Form2 = &feedDialog;
    form.Cpu31Click();
    // The buffer's first line "привет" drives the turn. The typed "не это" is ignored, and the
    // second buffer line is not used.
    form.feed().LoadtxtCpuCpu().append(cp("привет"));
    form.feed().LoadtxtCpuCpu().append(cp("второе"));
    type(QStringLiteral("не это"));
    form.TalkClick();
    EXPECT_EQ(form.display().line(1), QStringLiteral("Привет."));
    EXPECT_EQ(form.display().line(2), QStringLiteral("Привет, человек!"));
    LineList exchange;
    exchange.load(form.exchangePath());
    // After the turn the exchange file holds only the bot's reply.
    EXPECT_EQ(exchange.lines().strings(), std::vector<std::string> { cp("Привет, человек!") });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The pointer is cleared before the local dialog goes out of scope at the end of the test.
    form.Form2 = nullptr;
}

TEST_F(FlowTest, GreetingAndIdleRemarkAppearAsBotLines)
{
    TForm1& form = make();
    // The scripted random result for bound 3 is pinned to 0, so the greeting and the idle remark
    // are fixed.
    random.byBound[3] = 0;
    form.T10->start();
    // One T10 tick shows the greeting and stops T10.
    form.T10Timer();
    EXPECT_FALSE(form.T10->isActive());
    ASSERT_EQ(form.display().lineCount(), 1);
    EXPECT_EQ(form.display().line(0), QStringLiteral("Здравствуй!"));

    // Ticks 1 to 119 of T2 add nothing; the 120th adds the idle remark. MP5 plays twice, once for
    // the greeting and once for the remark.
    for (int tick = 1; tick < 120; ++tick)
        form.T2Timer();
    EXPECT_EQ(form.display().lineCount(), 1);
    form.T2Timer();
    ASSERT_EQ(form.display().lineCount(), 2);
    EXPECT_EQ(form.display().line(1), QStringLiteral("Ты где?"));
    EXPECT_EQ(form.MP5->playCount(), 2);
}

TEST_F(FlowTest, AMissingGreetingListIsReportedOnceAndStaysArmed)
{
    TForm1& form = make();
    random.byBound[3] = 0;
    std::filesystem::remove(dir.path() / "Base/Begin.dat");
    form.T10->start();
    // Three ticks produce one report, and T10 stays active so the greeting can be tried again
    // later.
    for (int i = 0; i < 3; ++i)
        form.T10Timer();
    EXPECT_EQ(errors, QStringList { QStringLiteral("Cannot open file Base\\Begin.dat") });
    EXPECT_TRUE(form.T10->isActive());
}

TEST_F(FlowTest, TheEffectEndsCentredWithAnEmptyDisplayAndArmsTheGreeting)
{
    TForm1& form = make();
    form.show();
    form.display().append(QStringLiteral("старое"), DialogueDisplay::LineStyle::Bot);
    // The window starts at (0, 0), so the centring done at the end of the effect is visible.
    form.move(0, 0);
    form.T7->start();
    form.T7Timer();

    EXPECT_EQ(form.display().lineCount(), 0);
    EXPECT_FALSE(form.T7->isActive());
    EXPECT_TRUE(form.T10->isActive());
    EXPECT_EQ(form.MP4->playCount(), 1);
    for (QAction* top : { form.N1, form.N5, form.N11, form.N25 })
        EXPECT_TRUE(top->isEnabled()) << top->objectName().toStdString();
    EXPECT_FALSE(form.Input->isReadOnly());
    EXPECT_FALSE(form.isBusy());
    const QPoint centre = form.screen()->availableGeometry().center();
    // A tolerance of 2 pixels allows for rounding between the frame centre and the screen centre.
    EXPECT_LE((form.frameGeometry().center() - centre).manhattanLength(), 2);
}

TEST_F(FlowTest, TheEffectFollowsRowThree)
{
    const struct {
        const char* row3;
        bool runs;
    } cases[] = { { "Sound effect=No", false }, { "Sound effect=Yes", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row3);
        // config[2] is row 3, since the vector counts from zero.
        config[2] = c.row3;
        TForm1& form = make();
        form.display().append(QStringLiteral("строка"), DialogueDisplay::LineStyle::Bot);
        form.T7->start();
        form.T7Timer();
        EXPECT_EQ(form.T7->isActive(), !c.runs);
        EXPECT_EQ(form.display().lineCount(), c.runs ? 0 : 1);
        EXPECT_EQ(form.T10->isActive(), c.runs);
        EXPECT_EQ(form.MP4->playCount(), c.runs ? 1 : 0);
    }
    // A settings file too short for row 3 lets the effect run without an error at every tick.
    config.resize(2);
    // Errors are cleared again after make(), so only reports raised by the tick itself are
    // checked.
    errors.clear();
    TForm1& form = make();
    errors.clear();
    form.T7->start();
    form.T7Timer();
    EXPECT_FALSE(form.T7->isActive());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FlowTest, AReplyWithTheExitMarkStartsTheClosingAnimation)
{
    TForm1& form = make();
    // The reply to "пока" carries the exit mark, so the turn starts T4.
    type(QStringLiteral("пока"));
    form.SpeakClick();
    EXPECT_TRUE(form.T4->isActive());
}

TEST_F(FlowTest, TheClosingAnimationShrinksSoundsAndEndsInTheExitSequence)
{
    TForm1& form = make();
    QSignalSpy closed(&form, &TForm1::closed);
    form.show();
    const QSize start = form.size();
    form.T4->start();
    for (int tick = 1; tick < 80; ++tick)
        form.T4Timer();
    // Tag counts the ticks. After 79 ticks the window is 790 narrower (10 per tick) and 632 lower
    // (8 per tick), down to no less than 136 by 39.
    EXPECT_EQ(form.Tag, 79);
    EXPECT_EQ(form.width(), std::max(start.width() - 790, 136));
    EXPECT_EQ(form.height(), std::max(start.height() - 632, 39));
    // MP6 plays once per tick from tick 10 on: ticks 10 to 79 make 70 plays.
    EXPECT_EQ(form.MP6->playCount(), 70); // ticks 10 to 79
    EXPECT_EQ(closed.count(), 0);

    // The 80th tick stops T4 and runs the exit sequence, which ends the log with the rule.
    form.T4Timer();
    EXPECT_FALSE(form.T4->isActive());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(logFile().back(), rule);
}

TEST_F(FlowTest, AFailedExitAtTheEndOfTheAnimationLeavesAUsableWindow)
{
    TForm1& form = make();
    QSignalSpy closed(&form, &TForm1::closed);
    form.show();
    const QSize start = form.size();
    std::filesystem::remove(dir.path() / "Base/Log.Quoran");
    form.T4->start();
    for (int tick = 1; tick <= 80; ++tick)
        form.T4Timer();
    EXPECT_FALSE(form.T4->isActive());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(errors.size(), 1);
    // A failed exit sequence puts back the starting size and resets Tag to 0, leaving the window
    // usable.
    EXPECT_EQ(form.size(), start);
    EXPECT_EQ(form.Tag, 0);
}

// Stub is a bare SecondaryWindow that the test can open and then check for visibility.
class Stub : public SecondaryWindow { };

TEST_F(FlowTest, TheAnimationClosesTheOnScreenKeyboardAtItsFirstTick)
{
    TForm1& form = make();
    Stub keyboard;
    form.Form4 = &keyboard;
    // openSecondary shows the keyboard. After the first T4 tick the keyboard is hidden, the main
    // window is enabled and T1 is running.
    form.openSecondary(&keyboard);
    form.T4->start();
    form.T4Timer();
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(form.T1->isActive());
    // Form4 is cleared before the stack-allocated Stub is destroyed.
    form.Form4 = nullptr;
}

} // namespace
} // namespace kvelar::test
