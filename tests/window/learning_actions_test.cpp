// "Сервис" -> "Забыть выученное" and the start-up offer to put back an unreadable file.

#include "base_backup.h"
#include "learning_actions.h"
#include "learning_journal.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace kvelar::test {
namespace {

// Fixture joining gtest with the window fixture. It swaps the confirmation hook so each test
// answers dialogs without a user and can read every question the window asks.
class LearningActionsTest : public ::testing::Test, public WindowFixture {
protected:
    LearningActionsTest()
    {
        // Every confirmation is recorded in asked and answered with the current value of answer,
        // so a test flips answer between triggers to take the refusing or the accepting path.
        LearningActions::confirm() = [this](const QString&, const QString& text) {
            asked << text;
            return answer;
        };
    }
    ~LearningActionsTest() override
    {
        // Puts back a hook that always declines, because the lambda installed above captures this
        // and must not be called after the fixture is gone.
        LearningActions::confirm() = [](const QString&, const QString&) { return false; };
    }

    void say(const QString& text)
    {
        // Types the text into the input line and presses the speak button, the same path a user
        // takes.
        type(text);
        form->SpeakClick();
    }
    QAction* forgetItem() const
    {
        // Looks the item up by object name under the "N25Menu" menu, so it comes back null if the
        // item is renamed or moved out of that menu.
        return form->findChild<QMenu*>(QStringLiteral("N25Menu"))
            ->findChild<QAction*>(QStringLiteral("ForgetLearned1"));
    }

    QStringList asked;
    bool answer = false;
};

TEST_F(LearningActionsTest, ForgetShowsWhatItRemovesAndTakesItBackWhenConfirmed)
{
    make();
    // A question followed by a reply leaves exactly one learned entry in the journal.
    say(QStringLiteral("сколько времени?"));
    say(QStringLiteral("я просто программа"));
    ASSERT_EQ(journal::newest(0).size(), 1u);
    // Snapshot of the word base, used to tell whether a forget step touched it.
    const std::string learnedWords = dir.read("Base/Words.Dat");

    QAction* item = forgetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Забыть выученное..."));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

    item->trigger(); // answered "no": nothing changes
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("«Я просто программа.» в ответ на «Ответ на вопрос.»")));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("W2.Dat: запасной ответ «Я просто программа.»")));
    EXPECT_EQ(dir.read("Base/Words.Dat"), learnedWords);

    // Accepting now: the word base changes, W2.Dat is left with one line, the journal empties and
    // no error is reported.
    answer = true;
    item->trigger();
    EXPECT_NE(dir.read("Base/Words.Dat"), learnedWords);
    LineList w2;
    w2.load("Base\\W2.Dat");
    EXPECT_EQ(w2.count(), 1);
    EXPECT_TRUE(journal::newest(0).empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("\n")).toStdString();

    // With the journal empty, no question is asked (the count stays at 2) and one error is
    // reported instead.
    item->trigger(); // nothing left
    EXPECT_EQ(asked.size(), 2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("пуст")));
}

// The input line would take Ctrl+Shift+Z as its redo; the key reaches the menu item instead.
TEST_F(LearningActionsTest, CtrlShiftZReachesForgetFromTheInputLine)
{
    TForm1& form = make();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Input->setFocus();
    say(QStringLiteral("сколько времени?"));
    say(QStringLiteral("я просто программа"));
    QTest::keyClick(form.Input, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(LearningActionsTest, AnUnreadableFileIsOfferedBackFromTheNewestReadableBackup)
{
    const std::string good = dir.read("Base/W1.Dat");
    // The backup is made before W1.Dat is overwritten with two bytes, so the newest readable
    // backup still holds the good copy.
    const std::string name = backup::makeBackup();
    dir.write("Base/W1.Dat", std::string("\0\1", 2));
    answer = true;
    make();
    // Called after make(); since answer is true, the file is replaced by the backup copy, checked
    // byte for byte against the saved contents.
    form->findChild<LearningActions*>()->offerRestore();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QString::fromStdString("Base/Backup/" + name)));
    EXPECT_EQ(dir.read("Base/W1.Dat"), good);
}

} // namespace
} // namespace kvelar::test
