// The main window as created: controls, menu, timers, the rows of Config.ini applied by the
// creation step, and the order of the start-up steps.

#include "appearance_menu.h"
#include "control_colours.h"
#include "window_fixture.h"

#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace kvelar::test {
namespace {

// No members of its own. Each test builds the window through make(), which writes the rows held in
// config to Config.ini when its first argument is true.
class StartupTest : public ::testing::Test, public WindowFixture { };

// Flattens the menu depth-first into "objectName=text" entries. Each submenu's items come right
// after the action that opens it, so the flat list fixes both the order and the nesting.
// Separators show with the text "-".
void collectMenu(const QList<QAction*>& actions, QStringList& out)
{
    for (QAction* action : actions) {
        out << action->objectName() + QLatin1Char('=') + action->text();
        if (QMenu* menu = action->menu())
            collectMenu(menu->actions(), out);
    }
}

TEST_F(StartupTest, ControlsStandWhereDesignedWithTheirInitialState)
{
    TForm1& form = make();
    EXPECT_EQ(form.objectName(), QStringLiteral("Form1"));
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("-=КВЕЛАР=-   Разработчик: ")));
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(".   [v2.526]")));
    // The window's client area is 361 high. The 19-pixel status bar takes its share, leaving 342
    // for the central widget.
    EXPECT_EQ(form.centralWidget()->size(), QSize(587, 361 - 19));
    EXPECT_EQ(form.SB1->height(), 19);

    struct Case {
        const char* name;
        QRect geometry;
        bool enabled;
        const char* caption;
    };
    // Geometry, enabled state and caption of each designed control. Talk sits at x = -200, outside
    // the visible area, yet stays enabled. A null caption skips the caption check, and that check
    // needs the widget to be a button.
    const Case cases[] = {
        { "RE1", { 3, 5, 581, 304 }, true, nullptr },
        { "Input", { 3, 5, 422, 21 }, true, nullptr },
        { "Cancel", { 426, 5, 27, 22 }, false, "<" },
        { "EnRus", { 453, 5, 43, 22 }, false, "E/R" },
        { "Speak", { 496, 5, 86, 22 }, false, "Сказать" },
        { "Talk", { -200, 107, 186, 17 }, true, "<ENTER> (Для кнопки сказать)" },
        { "TabControl1", { 0, 0, 588, 313 }, true, nullptr },
        { "TabControl2", { 0, 312, 585, 30 }, true, nullptr },
    };
    // SCOPED_TRACE names the control in any failure. ASSERT_NE stops at the first missing control,
    // before its geometry is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* widget = form.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->isEnabled(), c.enabled);
        if (c.caption) {
            EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->text(), QString::fromUtf8(c.caption));
        }
    }
    EXPECT_TRUE(form.RE1->isReadOnly());
    EXPECT_EQ(form.Input->maxLength(), 255);
    EXPECT_EQ(
        form.Speak->toolTip(), QStringLiteral("Кнопка отправки текста (Альтернативная клавиша: <ENTER>)"));
    EXPECT_EQ(form.Speak->cursor().shape(), Qt::PointingHandCursor);
    // The first two panels start empty and the third shows the mode. 130 and 322 are the designed
    // widths that the next test expects the panels to return to.
    EXPECT_EQ(form.SB1->panelText(0), QString());
    EXPECT_EQ(form.SB1->panelText(1), QString());
    EXPECT_EQ(form.SB1->panelText(2), QStringLiteral("Режим Cpu\\User"));
    EXPECT_EQ(form.SB1->panel(0)->width(), 130);
    EXPECT_EQ(form.SB1->panel(1)->width(), 322);
    EXPECT_EQ(control_colours::backgroundColor(form.RE1), QColor(192, 192, 192));
}

TEST_F(StartupTest, StatusPanelsShowTheirTextsWholeAndGoBackToTheirWidths)
{
    TForm1& form = make();
    form.show();
    // The loading text, and the counts of a base that has learned for a long time.
    const struct {
        int panel;
        const char* text;
    } cases[] = {
        { 0, "Идёт загрузка подождите..." },
        { 1, "Программе известно:   [главные фразы - 123456   ветки - 1234567]" },
    };
    // For each long text, the text's pixel advance must not exceed the panel's contents width
    // minus the indent on both sides, so nothing of it is cut.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QLabel* panel = form.SB1->panel(c.panel);
        const QString text = QString::fromUtf8(c.text);
        form.SB1->setPanelText(c.panel, text);
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(text),
            panel->contentsRect().width() - 2 * panel->indent());
    }
    // Lets pending layout events run so the widened panels are settled before the mode panel's
    // width is read.
    QCoreApplication::processEvents();
    // The mode panel keeps room for its caption beside them.
    EXPECT_GE(form.SB1->panel(2)->width(), 50);

    // Shorter texts bring the panels back exactly to 130 and 322, so a panel stays wider only
    // while a long text needs the room.
    form.SB1->setPanelText(0, QStringLiteral("Загрузка окончена"));
    form.SB1->setPanelText(1, QStringLiteral("Программе известно:   [главные фразы - 3   ветки - 1]"));
    EXPECT_EQ(form.SB1->panel(0)->width(), 130);
    EXPECT_EQ(form.SB1->panel(1)->width(), 322);
}

TEST_F(StartupTest, MenuHoldsItsItemsInOrderWithShortcutsAndMarks)
{
    TForm1& form = make();
    QStringList items;
    collectMenu(form.MainMenu1->actions(), items);
    // Compared to the character, including the trailing space in N6's text and "-" for each
    // separator.
    const QStringList expected {
        QStringLiteral("N1=&Система"),
        QStringLiteral("N2=&Новый диалог"),
        QStringLiteral("N23=-"),
        QStringLiteral("N17=&Подробнее о базе:"),
        QStringLiteral("N18=&Входящие выражения:"),
        QStringLiteral("N19=&Исходящие выражения:"),
        QStringLiteral("N20=&Итого:"),
        QStringLiteral("N3=-"),
        QStringLiteral("N4=В&ыход"),
        QStringLiteral("N5=&Настройки"),
        QStringLiteral("N6=&Цвет основного фона "),
        QStringLiteral("N21=Ц&вет фона поля вывода реплик"),
        QStringLiteral("N16=Цв&ет фона поля ввода реплик"),
        QStringLiteral("N9=Цве&т шрифтов кнопок на панели"),
        QStringLiteral("N7=Цвет &реплик"),
        QStringLiteral("User1=&User"),
        QStringLiteral("Cpu1=&Cpu"),
        QStringLiteral("Mystring2=&My string"),
        QStringLiteral("N10=&Параметры шрифта"),
        QStringLiteral("User2=&User"),
        QStringLiteral("Cpu2=&Cpu"),
        QStringLiteral("Mystring1=&My string"),
        QStringLiteral("N8=-"),
        QStringLiteral("N13=Вернуть первоначальные настройки"),
        QStringLiteral("N25=Сервис"),
        QStringLiteral("N22=&Вызвать виртуальную клавиатуру"),
        QStringLiteral("N24=Speed Word"),
        QStringLiteral("N40=&Full Screen"),
        QStringLiteral("N14=-"),
        QStringLiteral("N37=&Режим"),
        QStringLiteral("CpuUser1=&Cpu\\User"),
        QStringLiteral("Cpu31=C&pu\\Cpu"),
        QStringLiteral("N38=Ре&дактор"),
        QStringLiteral("ForgetLearned1=Забыть выученное..."),
        QStringLiteral("N11=С&правка"),
        QStringLiteral("N12=&О программе..."),
    };
    EXPECT_EQ(items, expected);
    // The separators N23 and N3 still carry the designed keys F5 and Ctrl+Z. Among the checkable
    // items, N13 and the Cpu\User mode start checked, and the other mode, Speed Word and Full
    // Screen start unchecked.
    EXPECT_EQ(form.N23->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(form.N3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(form.N23->isSeparator());
    EXPECT_TRUE(form.N3->isSeparator());
    EXPECT_TRUE(form.N13->isChecked());
    EXPECT_TRUE(form.CpuUser1->isChecked());
    EXPECT_FALSE(form.Cpu31->isChecked());
    EXPECT_FALSE(form.N24->isChecked());
    EXPECT_FALSE(form.N40->isChecked());
}

TEST_F(StartupTest, HintsShowAtOnceInSkyBlue)
{
    make();
    // A wake-up delay of 1 ms makes hints appear at once. The tooltip base colour is 166,202,240,
    // and the output field keeps its hint up for more than an hour.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(166, 202, 240));
    EXPECT_GT(form->RE1->toolTipDuration(), 60 * 60 * 1000);
}

TEST_F(StartupTest, TimersStartAsDesigned)
{
    // stopTimers false leaves the timers as the window started them. fast follows the class's
    // kFastTick. T4, T6, T9 and T13 start stopped, and T2, T8 and T9 tick every 1000 ms.
    TForm1& form = make(true, /*stopTimers=*/false);
    struct Case {
        QTimer* timer;
        bool active;
        int interval;
    };
    const int fast = TForm1::kFastTick;
    const Case cases[] = {
        { form.T1, true, fast },
        { form.T2, true, 1000 },
        { form.T3, true, fast },
        { form.T4, false, fast },
        { form.T5, true, fast },
        { form.T6, false, fast },
        { form.T7, true, fast },
        { form.T8, true, 1000 },
        { form.T9, false, 1000 },
        { form.T10, true, fast },
        { form.T11, true, fast },
        { form.T12, true, fast },
        { form.T13, false, fast },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer->objectName().toStdString());
        EXPECT_EQ(c.timer->isActive(), c.active);
        EXPECT_EQ(c.timer->interval(), c.interval);
    }
}

TEST_F(StartupTest, CreationStepAppliesTheRowsInOrder)
{
    // config indices are zero-based, so config[6] is row 7. Colours are read with red in the low
    // byte. For example, 65280 = 0x00FF00 gives green, 16711680 = 0xFF0000 gives blue (0,0,255),
    // and 8388608 = 0x800000 gives (0,0,128), which becomes the input line's text colour.
    config[6] = "Colour main background=255"; // red
    config[7] = "Colour background fields output Strings=65280";
    config[11] = "Colour fonts push buttons on panels \"To speak\"=16711680";
    config[14] = "Colour Strings \"User\"=128";
    config[15] = "Colour Strings \"Cpu\"=32768";
    config[16] = "Colour Strings \"My String\"=8388608";
    // A family the system lacks is still stored by name. "[FSBOLD]" sets bold and
    // "[fsBold,fsItalic]" sets both, so style names are matched regardless of case.
    config[18] = "Font 1=Wingdings Imaginary";
    config[19] = "Style 1=[FSBOLD]";
    config[20] = "Size 1=12";
    config[23] = "Style 2=[fsBold,fsItalic]";
    config[26] = "Font 3=Courier New";
    config[27] = "Style 3=[fsItalic]";
    TForm1& form = make();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(control_colours::backgroundColor(&form), QColor(255, 0, 0));
    EXPECT_EQ(control_colours::backgroundColor(form.RE1), QColor(0, 255, 0));
    EXPECT_EQ(control_colours::captionColor(form.Speak), QColor(0, 0, 255));
    EXPECT_EQ(form.appearance().ColorDialog2, QColor(128, 0, 0));
    EXPECT_EQ(form.appearance().ColorDialog3, QColor(0, 128, 0));
    EXPECT_EQ(control_colours::textColor(form.Input), QColor(0, 0, 128));
    EXPECT_EQ(form.appearance().FontDialog1.family(), QStringLiteral("Wingdings Imaginary"));
    EXPECT_TRUE(form.appearance().FontDialog1.bold());
    EXPECT_FALSE(form.appearance().FontDialog1.italic());
    EXPECT_EQ(form.appearance().FontDialog1.pointSize(), 12);
    EXPECT_TRUE(form.appearance().FontDialog2.bold());
    EXPECT_TRUE(form.appearance().FontDialog2.italic());
    EXPECT_EQ(form.appearance().FontDialog3.family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(form.appearance().FontDialog3.italic());
    // The input line keeps its designed face and style.
    EXPECT_EQ(form.Input->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_FALSE(form.Input->font().italic());
    // With every row read without error, the creation step goes on to install the application
    // message handler.
    EXPECT_TRUE(form.applicationMessageInstalled());
}

TEST_F(StartupTest, AFailingRowStopsTheCreationStepThere)
{
    // Row 15 holds a valid 255 and row 16 holds "abc". That error is the only one reported, and
    // the rows after it are never read.
    config[14] = "Colour Strings \"User\"=255";
    config[15] = "Colour Strings \"Cpu\"=abc";
    config[16] = "Colour Strings \"My String\"=255";
    config[19] = "Style 1=[fsBold]";
    TForm1& form = make();

    ASSERT_EQ(errors, QStringList { QStringLiteral("'abc' is not a valid integer value") });
    EXPECT_EQ(form.appearance().ColorDialog2, QColor(255, 0, 0)); // row 15 applied
    EXPECT_EQ(form.appearance().ColorDialog3, QColor(0, 0, 0)); // row 16 failed: designed black
    EXPECT_EQ(control_colours::textColor(form.Input), QColor(0, 0, 0)); // row 17 never read
    EXPECT_FALSE(form.appearance().FontDialog1.bold()); // row 20 never read
    EXPECT_FALSE(form.applicationMessageInstalled()); // step 5 skipped
}

TEST_F(StartupTest, MissingOrShortFilesKeepTheDesignedLook)
{
    {
        SCOPED_TRACE("no Words.dat");
        // Without the base file the creation step fails at its first file. The Config.ini list
        // stays empty and row 7's red is never applied, so the designed grey stays. writeBase puts
        // the base back for the blocks below.
        std::filesystem::remove(dir.path() / "Base/Words.Dat");
        config[6] = "Colour main background=255";
        TForm1& form = make();
        EXPECT_EQ(errors, QStringList { QStringLiteral("Cannot open file Base\\Words.dat") });
        EXPECT_TRUE(form.ConfigFile.list().empty());
        EXPECT_EQ(control_colours::backgroundColor(&form), QColor(192, 192, 192));
        EXPECT_FALSE(form.applicationMessageInstalled());
        writeBase();
    }
    {
        SCOPED_TRACE("no Config.ini");
        errors.clear();
        std::filesystem::remove(dir.path() / "Config.ini");
        // With withConfig false no Config.ini is written, so the missing file is reported as it
        // stands.
        make(/*withConfig=*/false);
        EXPECT_EQ(errors, QStringList { QStringLiteral("Cannot open file Config.ini") });
    }
    {
        SCOPED_TRACE("empty Config.ini");
        errors.clear();
        dir.write("Config.ini", "");
        make(false);
        // An empty file gives an empty first integer row, reported as ''.
        EXPECT_EQ(errors, QStringList { QStringLiteral("'' is not a valid integer value") });
    }
    {
        SCOPED_TRACE("Config.ini of five rows");
        errors.clear();
        // With only five rows, reading stops at the first index past them, reported as 6.
        config.resize(5);
        make();
        EXPECT_EQ(errors, QStringList { QStringLiteral("List index out of bounds (6)") });
    }
}

TEST_F(StartupTest, AFaceTheSystemLacksKeepsItsNameAndDrawsCyrillic)
{
    TForm1& form = make();
    // The window keeps the designed family name, while the face actually drawn is another one that
    // still holds Cyrillic glyphs.
    EXPECT_EQ(form.font().family(), QStringLiteral("MS Sans Serif"));
    const QFontInfo drawn(form.Input->font());
    EXPECT_NE(drawn.family(), QStringLiteral("MS Sans Serif"));
    const QFontMetrics metrics(form.Input->font());
    EXPECT_TRUE(metrics.inFont(QChar(0x0416))); // Ж
}

TEST_F(StartupTest, StartUpStepsRunOnceInOrderAfterTheWindowIsShown)
{
    random.byBound[3] = 0; // the greeting's draw comes out 1
    TForm1& form = make(true, /*stopTimers=*/false);
    form.show();
    // The start-up steps are treated as done once both T10 and T12 have stopped, and the test
    // allows up to 3 s for that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.T10->isActive() && !form.T12->isActive(); }, 3000));

    // By then T3 and T7 have stopped while T1, T5 and T2 keep running, and the loading text has
    // given way to the counts of the three-phrase base. MP4 has played once.
    EXPECT_FALSE(form.T3->isActive());
    EXPECT_FALSE(form.T7->isActive());
    EXPECT_EQ(form.SB1->panelText(0), QStringLiteral("Загрузка окончена"));
    EXPECT_EQ(
        form.SB1->panelText(1), QStringLiteral("Программе известно:   [главные фразы - 3   ветки - 1]"));
    EXPECT_EQ(form.MP4->playCount(), 1);
    // The effect and the header both cleared the display before the greeting came.
    ASSERT_EQ(form.display().lineCount(), 1);
    EXPECT_EQ(form.display().line(0), QStringLiteral("Здравствуй!"));
    // The log receives an empty line, an 80-dash rule, the dialogue header, another empty line and
    // the timed greeting, in that order.
    const std::vector<std::string> expected { "", std::string(80, '-'),
        cp("Начало диалога:           Дата - 17.12.2026   |   Время - 10:00:00"), "",
        cp("[10:00:00] CPU:     Здравствуй!") };
    EXPECT_EQ(logLines(), expected);
    EXPECT_TRUE(form.T1->isActive());
    EXPECT_TRUE(form.T5->isActive());
    EXPECT_TRUE(form.T2->isActive());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(StartupTest, WithEffectsOffTheGreetingStillFollowsTheHeader)
{
    // config[2] is row 3, which turns the sound effect off. MP4 never plays, yet the display still
    // holds one line and the log still gets its five lines.
    config[2] = "Sound effect=no";
    random.byBound[3] = 0;
    TForm1& form = make(true, false);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.T10->isActive() && !form.T12->isActive(); }, 3000));
    EXPECT_TRUE(form.T7->isActive()); // it keeps checking row 3
    EXPECT_EQ(form.MP4->playCount(), 0);
    EXPECT_EQ(form.display().lineCount(), 1);
    EXPECT_EQ(logLines().size(), 5u);
}

} // namespace
} // namespace kvelar::test
