/*
 * Tests TForm4 through a KeyboardHost wired to a line edit, a button, a timer and an action that
 * the fixture owns, then checks what clicks, polls and close requests do to them. A key always
 * appends its character to the end of the line, and Caps Lock decides the letter case. The poll
 * T1Timer enables Backspace and Enter from the line's text and sets n23 from the status panel
 * text. F5 appends the talk button's caption in lower case and starts t11. Hiding, by menu or by
 * the window manager, stops the form's poll but keeps the Caps state.
 */
#include "on_screen_keyboard.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace kvelar;

namespace {

// The pieces of the main window the keyboard reaches, standing alone.
struct KeyboardFixture : ::testing::Test {
    QLineEdit input;
    // F5 reads this caption as the completion to append, so the tests set it to the part of the
    // word still missing.
    QPushButton talk { QStringLiteral("<ENTER> (Для кнопки сказать)") };
    // The keyboard is expected to start this timer after F5; a 15 ms repeating timer lets isActive
    // show that it was started.
    QTimer t11;
    QAction n23 { QStringLiteral("-") };
    // The form reads this through host.panel0 on each poll, so a test changes it and then calls
    // T1Timer.
    QString panel0;
    int speakClicks = 0;
    int closeRequests = 0;
    // Declared last so it is destroyed first, while input, talk, t11 and n23, which the host
    // points at, still exist.
    std::unique_ptr<TForm4> form;

    void SetUp() override
    {
        input.setMaxLength(255);
        t11.setSingleShot(false);
        t11.setInterval(15);
        KeyboardHost host;
        host.input = &input;
        host.talk = &talk;
        host.t11 = &t11;
        host.n23 = &n23;
        host.speakClick = [this] { ++speakClicks; };
        host.panel0 = [this] { return panel0; };
        form = std::make_unique<TForm4>(host);
        // The form asks rather than closing itself, so the counter shows each request and the hide
        // makes it behave like the menu command.
        form->onCloseRequested = [this] {
            ++closeRequests;
            form->hide();
        };
    }

    // Finds keys by object name; a failed ASSERT here leaves only click, not the calling test.
    void click(const char* name)
    {
        QToolButton* button = form->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

} // namespace

TEST_F(KeyboardFixture, StartsHiddenWithCapsOffAndItsPollRunning)
{
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Виртуальная клавиатура"));
    EXPECT_EQ(form->CapsState, 0);
    EXPECT_EQ(form->SB63->text(), QStringLiteral("Caps Lock [не нажат]"));
    EXPECT_TRUE(form->T1->isActive());
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral("Знаки:"));
    EXPECT_EQ(form->GroupBox2->title(), QStringLiteral("Буквы:"));
}

TEST_F(KeyboardFixture, CapsLockSwitchesLetterCaseAndCaption)
{
    // With Caps off the letters type lower case, and SB35 gives ё even though it sits after е in
    // the row.
    click("SB29");
    click("SB30");
    click("SB35");
    EXPECT_EQ(input.text(), QStringLiteral("абё"));

    // With Caps on, the same keys type upper case and SB61 types Я, so the line grows to
    // "абёАБЁЯ".
    click("SB63");
    EXPECT_EQ(form->CapsState, 1);
    EXPECT_EQ(form->SB63->text(), QStringLiteral("Caps Lock [нажат]"));
    click("SB29");
    click("SB30");
    click("SB35");
    click("SB61");
    EXPECT_EQ(input.text(), QStringLiteral("абёАБЁЯ"));

    click("SB63");
    EXPECT_EQ(form->CapsState, 0);
    EXPECT_EQ(form->SB63->text(), QStringLiteral("Caps Lock [не нажат]"));
    click("SB61");
    EXPECT_EQ(input.text(), QStringLiteral("абёАБЁЯя"));
}

// The Caps state is kept across N2Click and show, so SB46 types upper-case Р.
TEST_F(KeyboardFixture, CapsLockSurvivesHidingAndShowing)
{
    form->show();
    click("SB63");
    form->N2Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->T1->isActive());

    form->show();
    EXPECT_EQ(form->CapsState, 1);
    EXPECT_EQ(form->SB63->text(), QStringLiteral("Caps Lock [нажат]"));
    click("SB46");
    EXPECT_EQ(input.text(), QStringLiteral("Р"));
}

// Every key in its row and place, and the character it types.
TEST_F(KeyboardFixture, KeysSitInTheirRowsAndTypeTheirCharacters)
{
    // Key i of a row sits at x = left + step * i with a height of 17. For example, SB61 is index
    // 15 of the last row, so it sits at 16 + 17 * 15 = 271.
    struct Row {
        QGroupBox* group;
        std::vector<const char*> names;
        QString typed; // Caps Lock off
        int left, top, step, width;
    };
    const Row rows[] = {
        { form->GroupBox1,
            { "SB4", "SB5", "SB6", "SB7", "Sd8", "SB13", "SB14", "SB15", "SB17", "SB18", "SB19", "SB20",
                "SB21", "SB64", "SB65" },
            QStringLiteral("#$%&*+=\\/[]{}~`"), 33, 16, 16, 16 },
        { form->GroupBox1,
            { "SB28", "SB27", "SB2", "SB22", "SB9", "SB10", "SB11", "SB12", "SB24", "SB25", "SB26" },
            QStringLiteral(",.!?()-:\"<>"), 65, 33, 16, 16 },
        { form->GroupBox2,
            { "SB29", "SB30", "SB31", "SB32", "SB33", "SB34", "SB35", "SB36", "SB37", "SB38", "SB39", "SB40",
                "SB41", "SB42", "SB43", "SB44", "SB45" },
            QStringLiteral("абвгдеёжзийклмноп"), 8, 16, 17, 17 },
        { form->GroupBox2,
            { "SB46", "SB47", "SB48", "SB49", "SB50", "SB51", "SB52", "SB53", "SB54", "SB55", "SB56", "SB57",
                "SB58", "SB59", "SB60", "SB61" },
            QStringLiteral("рстуфхцчшщъыьэюя"), 16, 33, 17, 17 },
    };
    int keys = 0;
    for (const Row& row : rows) {
        // If the names and the typed characters were not the same length, mid(i, 1) would compare
        // keys against the wrong characters.
        ASSERT_EQ(row.names.size(), static_cast<std::size_t>(row.typed.size()));
        for (std::size_t i = 0; i < row.names.size(); ++i) {
            SCOPED_TRACE(row.names[i]);
            QToolButton* button = form->key(QString::fromLatin1(row.names[i]));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->parentWidget(), row.group);
            EXPECT_EQ(
                button->geometry(), QRect(row.left + row.step * static_cast<int>(i), row.top, row.width, 17));
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
            // The line is cleared before each key so that it holds exactly that key's character.
            input.clear();
            button->click();
            EXPECT_EQ(input.text(), row.typed.mid(static_cast<qsizetype>(i), 1));
            ++keys;
        }
    }
    // 15 + 11 sign keys and 17 + 16 letter keys.
    EXPECT_EQ(keys, 26 + 33);
    // The ampersand key shows one ampersand, not a mnemonic.
    EXPECT_EQ(form->key(QStringLiteral("SB7"))->text(), QStringLiteral("&&"));

    // The Backspace, Enter, Space and Caps Lock keys each have their own fixed place.
    EXPECT_EQ(form->SB62->geometry(), QRect(310, 9, 41, 50));
    EXPECT_EQ(form->SB66->geometry(), QRect(310, 65, 41, 51));
    EXPECT_EQ(form->SB23->geometry(), QRect(26, 119, 134, 22));
    EXPECT_EQ(form->SB63->geometry(), QRect(161, 119, 123, 22));
}

// The caret at 0 and a selection of "пр" are ignored: the key neither replaces the selection nor
// inserts at the caret.
TEST_F(KeyboardFixture, KeysAppendAtTheEndWhateverTheCaretOrSelection)
{
    input.setText(QStringLiteral("при"));
    input.setCursorPosition(0);
    input.setSelection(0, 2);
    click("SB4");
    EXPECT_EQ(input.text(), QStringLiteral("при#"));
    click("SB23");
    EXPECT_EQ(input.text(), QStringLiteral("при# "));
}

TEST_F(KeyboardFixture, EveryKeyPressIsOneChangeOfTheLine)
{
    QSignalSpy changes(&input, &QLineEdit::textChanged);
    click("SB31"); // в
    click("SB23"); // space
    click("SB62"); // backspace
    click("SB62");
    // Each of the four presses gives exactly one textChanged.
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(input.text(), QString());

    // Backspace on an empty line changes nothing.
    click("SB62");
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(KeyboardFixture, PollEnablesBackspaceAndEnterWithTextOnly)
{
    input.setText(QStringLiteral("я"));
    form->T1Timer();
    EXPECT_TRUE(form->SB62->isEnabled());
    EXPECT_TRUE(form->SB66->isEnabled());

    click("SB62");
    EXPECT_EQ(input.text(), QString());
    form->T1Timer();
    EXPECT_FALSE(form->SB62->isEnabled());
    EXPECT_FALSE(form->SB66->isEnabled());
}

TEST_F(KeyboardFixture, PollKeepsTheMainF5InStepWithTheStatusPanel)
{
    // Empty, "[NONE]" and the loaded message disable the action, and a real word enables it. The
    // action is first set to the opposite state so that the poll has to write it.
    const std::pair<QString, bool> cases[] = {
        { QString(), false },
        { QStringLiteral("[NONE]"), false },
        { QStringLiteral("Загрузка окончена"), false },
        { QStringLiteral("ПРОСТО"), true },
    };
    for (const auto& [text, enabled] : cases) {
        SCOPED_TRACE(text.toStdString());
        panel0 = text;
        n23.setEnabled(!enabled);
        form->T1Timer();
        EXPECT_EQ(n23.isEnabled(), enabled);
    }
}

TEST_F(KeyboardFixture, EnterRunsOneTurn)
{
    input.setText(QStringLiteral("привет"));
    click("SB66");
    EXPECT_EQ(speakClicks, 1);
}

TEST_F(KeyboardFixture, F5AppendsTheSnapshotInLowerCaseAndRequestsASearch)
{
    input.setText(QStringLiteral("Я хочу пр"));
    talk.setText(QStringLiteral("ОСТО"));
    form->N3->trigger();
    EXPECT_EQ(input.text(), QStringLiteral("Я хочу просто"));
    EXPECT_TRUE(t11.isActive());

    // No completion on offer: nothing appended, but a search still runs.
    t11.stop();
    talk.setText(QString());
    QSignalSpy changes(&input, &QLineEdit::textChanged);
    form->N3Click();
    EXPECT_EQ(input.text(), QStringLiteral("Я хочу просто"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(t11.isActive());

    // The caption keeps an ampersand doubled; the line gets it single.
    input.setText(QStringLiteral("R"));
    talk.setText(QStringLiteral("&&B"));
    form->N3Click();
    EXPECT_EQ(input.text(), QStringLiteral("R&b"));
}

TEST_F(KeyboardFixture, CloseByTheWindowManagerHidesLikeTheMenuCommand)
{
    form->show();
    ASSERT_TRUE(form->isVisible());
    // false means the close was refused. The handler hides the form and stops the poll.
    EXPECT_FALSE(form->close()); // the window object is kept
    EXPECT_EQ(closeRequests, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->T1->isActive());

    form->show();
    form->N2->trigger();
    EXPECT_EQ(closeRequests, 2);
    EXPECT_FALSE(form->isVisible());

    // Put away by the main window itself (its closing animation): the poll stops as well.
    form->show();
    form->T1->start();
    // requestClose is not counted in closeRequests here, but it still hides the form and stops a
    // poll that had been restarted.
    form->requestClose();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->T1->isActive());
}

TEST_F(KeyboardFixture, MouseClicksReachTheKeysWithoutTakingTheFocus)
{
    input.show();
    input.setFocus();
    form->show();
    QToolButton* key = form->key(QStringLiteral("SB44"));
    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(input.text(), QStringLiteral("о"));
    // The keys have NoFocus, so a real mouse click types without moving focus away from the input
    // line.
    EXPECT_FALSE(key->hasFocus());
}
