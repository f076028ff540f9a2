// The feed dialog "Редактор": its controls, the radio group, the live settings it hands to the feed,
// confirming (Adres stored and saved) and cancelling.

#include "codepage.h"
#include "errors.h"
#include "feed_dialog.h"
#include "settings_store.h"
#include "test_support.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kvelar {
namespace {

// A Config.ini of the 31 rows, row 31 holding the given path (1251).
std::string configWithAdres(const std::string& adres1251)
{
    // Rows 1 to 30 are written as "Row n=n" with CRLF endings. Row 7 is therefore exactly "Row
    // 7=7", the seven-character text that ConfirmKeepsWhatAnotherProgramSavedMeanwhile finds and
    // replaces.
    std::string text;
    for (int row = 1; row <= 30; ++row)
        text += "Row " + std::to_string(row) + "=" + std::to_string(row) + "\r\n";
    // The path is appended byte for byte with no conversion, so callers pass text already in the
    // code page, such as the result of test::cp.
    return text + "Adres=" + adres1251 + "\r\n";
}

// Members are built in declaration order. The form is declared after config, so the SettingsStore
// exists before TForm2 is constructed from it.
struct FeedDialogTest : ::testing::Test {
    test::TempWorkDir dir;
    SettingsStore config;
    TForm2 form { config };
    // The counters start at zero for each test. errors holds the message of each PlatformError
    // caught while a handler runs.
    int closes = 0;
    int edits = 0;
    std::vector<std::string> errors;

    FeedDialogTest()
    {
        // The dialog's callbacks are replaced so that tests can count close requests and edit
        // reports instead of acting on them.
        form.onCloseRequested = [this] { ++closes; };
        form.onEdited = [this] { ++edits; };
        // Only PlatformError is caught and recorded; any other exception still escapes the handler
        // and fails the test. This lets a failed save appear in errors rather than abort the test.
        form.runGuarded = [this](const std::function<void()>& handler) {
            try {
                handler();
            } catch (const PlatformError& e) {
                errors.emplace_back(e.what());
            }
        };
    }
};

TEST_F(FeedDialogTest, ControlsAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), u"Редактор"_s);
    EXPECT_EQ(form.size(), QSize(305, 185));
    struct Case {
        QWidget* widget;
        const char* name;
        QRect geometry;
    };
    // Each geometry is x, y, width and height relative to the widget's parent.
    const Case cases[] = {
        { form.GroupBox1, "GroupBox1", { 8, 8, 289, 57 } },
        { form.Edit1, "Edit1", { 8, 24, 273, 21 } },
        { form.GroupBox2, "GroupBox2", { 8, 72, 289, 73 } },
        { form.Button1, "Button1", { 77, 152, 75, 25 } },
        { form.Button2, "Button2", { 154, 152, 75, 25 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        // findChild returns the first descendant with that name, so this check also shows the name
        // leads back to the same widget.
        EXPECT_EQ(form.findChild<QWidget*>(QString::fromLatin1(c.name)), c.widget);
    }
    // The radio group keeps its designed rows; where the system's face is wider than the designed
    // one, captions and the number still show whole and nothing overlaps.
    const Case rows[] = { { form.RB1, "RB1", { 16, 16, 177, 17 } }, { form.RB2, "RB2", { 16, 37, 129, 17 } },
        { form.SpinEdit1, "SpinEdit1", { 145, 34, 44, 22 } } };
    // These rows may have moved right or grown wider but keep their designed y and height. For
    // example, RB2 is designed 129 wide; if its sizeHint asks for 140, the width must be at least
    // 140.
    for (const Case& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.widget->objectName(), QString::fromLatin1(r.name));
        EXPECT_GE(r.widget->x(), r.geometry.x());
        EXPECT_EQ(r.widget->y(), r.geometry.y());
        EXPECT_EQ(r.widget->height(), r.geometry.height());
        EXPECT_GE(r.widget->width(), std::max(r.geometry.width(), r.widget->sizeHint().width()));
    }
    EXPECT_EQ(form.RB1->x(), 16);
    EXPECT_EQ(form.RB2->x(), 16);
    // Together these checks order the row left to right: RB2 ends before the spin box starts, the
    // spin box ends before the label, and the label ends inside the group box.
    EXPECT_LT(form.RB2->geometry().right(), form.SpinEdit1->x());
    EXPECT_LT(form.SpinEdit1->geometry().right(), form.Label1->x());
    EXPECT_LE(form.Label1->geometry().right(), form.GroupBox2->width());

    EXPECT_EQ(form.GroupBox1->title(), u"Путь файла для внешнего ввода-вывода:"_s);
    EXPECT_EQ(form.GroupBox2->title(), u"Считывание фразы из файла:"_s);
    EXPECT_EQ(form.RB1->text(), u"По нажатию клавиши [ENTER]"_s);
    EXPECT_EQ(form.RB2->text(), u"По таймеру  каждые:"_s);
    EXPECT_EQ(form.Label1->text(), u"сек."_s);
    EXPECT_EQ(form.Button1->text(), u"Хорошо"_s);
    EXPECT_EQ(form.Button2->text(), u"Отмена"_s);

    // Initial state: the designed path, Enter feeding, the period field off at 1.
    EXPECT_EQ(form.Edit1->text(), u"D:\\Txt.Dat"_s);
    EXPECT_TRUE(form.RB1->isChecked());
    EXPECT_FALSE(form.RB2->isChecked());
    EXPECT_FALSE(form.SpinEdit1->isEnabled());
    EXPECT_EQ(form.SpinEdit1->value(), 1);
    EXPECT_EQ(form.SpinEdit1->minimum(), 1);
    EXPECT_EQ(form.SpinEdit1->maximum(), 36000);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FeedDialogTest, RadioGroupSwitchesThePeriodFieldAndTheFeedWay)
{
    // click() goes through the button's own signal path, the way a user's click would, so the
    // dialog's reaction to it is tested too.
    form.RB2->click();
    EXPECT_TRUE(form.SpinEdit1->isEnabled());
    EXPECT_FALSE(form.RB1->isChecked());
    EXPECT_EQ(form.feedSettings().way, FeedWay::OnTimer);

    form.RB1->click();
    EXPECT_FALSE(form.SpinEdit1->isEnabled());
    EXPECT_FALSE(form.RB2->isChecked());
    EXPECT_EQ(form.feedSettings().way, FeedWay::OnEnter);
}

TEST_F(FeedDialogTest, LiveSettingsFollowTheControlsAndEveryEditIsReported)
{
    form.RB2->click();
    form.Edit1->setText(u"Обмен\\Фраза.txt"_s);
    form.SpinEdit1->setValue(7);
    // Three control changes are made here, but only two edit reports are expected.
    EXPECT_EQ(edits, 2);

    const FeedSettings s = form.feedSettings();
    // The path comes back in code-page bytes, so the expected value is converted with test::cp as
    // well.
    EXPECT_EQ(s.path, test::cp("Обмен\\Фраза.txt"));
    EXPECT_EQ(s.way, FeedWay::OnTimer);
    EXPECT_EQ(s.periodSeconds, 7);
}

TEST_F(FeedDialogTest, PeriodTextThatIsNoWholeNumberCountsAsOne)
{
    struct Case {
        const char* text;
        int expected;
    } const cases[] = { { "7", 7 }, { "36000", 36000 }, { "", 1 }, { "0", 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is written straight into the spin box's inner line edit, which bypasses
        // setValue and its clamping. periodSeconds must then read the text as it stands.
        form.SpinEdit1->findChild<QLineEdit*>()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(form.periodSeconds(), c.expected);
    }
}

TEST_F(FeedDialogTest, PathFieldRefusesCharactersOutsideTheCodePage)
{
    form.Edit1->clear();
    form.Edit1->setFocus();
    for (QChar ch : u"a€中b"_s) {
        // Each press carries its character only as event text, with Key_unknown as the key, so the
        // line edit receives it as typed input.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(form.Edit1, &press);
    }
    // '€' is in Windows-1251, the CJK character is not.
    EXPECT_EQ(form.Edit1->text(), u"a€b"_s);
}

TEST_F(FeedDialogTest, ConfirmStoresThePathOnRow31AndCloses)
{
    dir.write("Config.ini", configWithAdres("D:\\Txt.Dat"));
    // The store is loaded before confirming so it holds all 31 rows; the save then rewrites only
    // row 31.
    config.load(kConfigFileName);
    form.setExchangePath(test::cp("Обмен\\Фраза.txt"));

    form.Button1->click();

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(closes, 1);
    // Only row 31 differs from the file that was written first.
    EXPECT_EQ(dir.read("Config.ini"), configWithAdres(test::cp("Обмен\\Фраза.txt")));
}

TEST_F(FeedDialogTest, ConfirmingAnUnchangedOrEmptyPathKeepsTheRowsInPlace)
{
    dir.write("Config.ini", configWithAdres("D:\\Txt.Dat"));
    config.load(kConfigFileName);
    form.setExchangePath("D:\\Txt.Dat");
    // Button1Click is called directly here, so the outcome does not depend on the button's
    // connection.
    form.Button1Click();
    EXPECT_EQ(dir.read("Config.ini"), configWithAdres("D:\\Txt.Dat"));

    form.setExchangePath("");
    form.Button1Click();
    // An empty path is still stored, which leaves row 31 as "Adres=" and does not remove the row.
    EXPECT_EQ(dir.read("Config.ini"), configWithAdres(""));
    config.load(kConfigFileName);
    EXPECT_EQ(config.rowValue(31), "");
}

TEST_F(FeedDialogTest, ConfirmKeepsWhatAnotherProgramSavedMeanwhile)
{
    dir.write("Config.ini", configWithAdres("D:\\Txt.Dat"));
    config.load(kConfigFileName);
    // The settings program changes row 7 while this program runs.
    std::string changed = configWithAdres("D:\\Txt.Dat");
    // replace(pos, 7, ...) swaps the seven characters "Row 7=7" for "Row 7=255" and leaves every
    // other row unchanged.
    changed.replace(changed.find("Row 7=7"), 7, "Row 7=255");
    dir.write("Config.ini", changed);

    form.setExchangePath("x.txt");
    form.Button1Click();
    std::string expected = configWithAdres("x.txt");
    expected.replace(expected.find("Row 7=7"), 7, "Row 7=255");
    EXPECT_EQ(dir.read("Config.ini"), expected);
    // The saved file combines row 7 as found on disk with row 31 from the dialog, and the
    // in-memory store now holds the new row 31.
    EXPECT_EQ(config.rowValue(31), "x.txt");

    // A file that has gone is written again from the program's own list, which took in what the
    // last save found on disk.
    std::filesystem::remove(dir.path() / "Config.ini");
    // With no file on disk, the save writes out the store's own rows, which still include row 7 as
    // 255 from the previous merge.
    form.Button1Click();
    EXPECT_EQ(dir.read("Config.ini"), expected);
}

TEST_F(FeedDialogTest, ConfirmThatCannotSaveReportsAndStaysOpen)
{
    // A folder where the file should be: no save can replace it.
    std::filesystem::create_directory(dir.path() / "Config.ini");
    form.Button1->click();

    // Exactly one error is recorded and the dialog does not ask to close, so the user can try
    // again or cancel.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Cannot create file Config.ini");
    EXPECT_EQ(closes, 0);

    // Cancel still closes after a failed confirm.
    form.Button2->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(FeedDialogTest, CancelStoresNothingAndUndoesNothing)
{
    dir.write("Config.ini", configWithAdres("D:\\Txt.Dat"));
    config.load(kConfigFileName);
    form.RB2->click();
    form.SpinEdit1->setValue(7);
    form.setExchangePath("other.txt");

    form.Button2->click();

    // Cancel asks to close once and leaves Config.ini untouched.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dir.read("Config.ini"), configWithAdres("D:\\Txt.Dat"));
    // The live settings keep the edits made before cancelling, so the feed goes on using them.
    const FeedSettings s = form.feedSettings();
    EXPECT_EQ(s.path, "other.txt");
    EXPECT_EQ(s.way, FeedWay::OnTimer);
    EXPECT_EQ(s.periodSeconds, 7);
}

TEST_F(FeedDialogTest, WindowManagerCloseActsAsCancel)
{
    form.show();
    form.close();
    // close() from the window system goes through the same close request as Cancel, counted once.
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace kvelar
