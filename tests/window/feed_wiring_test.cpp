// The feed on the real main window: "Ре&дактор" opening the dialog from row 31, confirming, the T6
// tick with Enter feeding and timer feeding, the failure reported once, and a conversation through
// the file in which the test plays the other program.

#include "external_feed.h"
#include "window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kvelar {
namespace {

using test::cp;

// The window as the program entry makes it (secondary windows attached, timers running), on a base
// that answers each of the other program's three phrases from its own line.
struct FeedWiringTest : ::testing::Test, test::WindowFixture {
    explicit FeedWiringTest(int configRows = 31)
    {
        dir.write("Base/Words.Dat",
            cp("Фразы\r\nПРИВЕТ^Здравствуй!;\r\nДЕЛА^Хорошо, спасибо.;\r\nПОГОДА^Солнечно.;\r\n"));
        config.resize(static_cast<std::size_t>(configRows));
        make(true, false);
        attachSecondaryWindows();
    }
    // Puts the window in the Cpu\Cpu mode without running the timers themselves: tests tick T6.
    void cpuCpu()
    {
        form->Cpu31Click();
        ASSERT_TRUE(form->T6->isActive());
        ASSERT_FALSE(form->T1->isActive());
    }
    // One tick of the feed timer, as its connection runs it.
    void tickT6()
    {
        form->runGuarded([this] { form->feed().T6Timer(); }, "T6");
    }
    std::string exchangeLine() const
    {
        LineList file;
        file.load("Txt.Dat");
        EXPECT_EQ(file.count(), 1);
        return file.line(0);
    }
};

TEST_F(FeedWiringTest, OpeningShowsRow31AndConfirmingSavesIt)
{
    ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
    form->N38->trigger();
    EXPECT_TRUE(feedDialog->isVisible());
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->T1->isActive());
    EXPECT_EQ(feedDialog->Edit1->text(), u"Txt.Dat"_s);
    EXPECT_EQ(feedDialog->SpinEdit1->value(), 1);
    EXPECT_FALSE(form->N13->isChecked()); // the opening changed the path field

    feedDialog->Edit1->setText(u"Обмен.txt"_s);
    feedDialog->Button1->click();
    EXPECT_FALSE(feedDialog->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->T1->isActive());
    config[30] = "Adres=Обмен.txt"; // and every other row as it was
    EXPECT_EQ(dir.read("Config.ini"), configFileText());
    EXPECT_TRUE(errors.empty());
}

struct ShortConfigTest : FeedWiringTest {
    ShortConfigTest()
        : FeedWiringTest(30)
    {
    }
};

TEST_F(ShortConfigTest, ASettingsFileOf30RowsKeepsTheDialogClosed)
{
    errors.clear();
    form->N38->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], u"List index out of bounds (30)"_s);
    EXPECT_FALSE(feedDialog->isVisible());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(FeedWiringTest, EnterFeedingRunsATurnOnTheFilesFirstLine)
{
    dir.write("Txt.Dat", cp("Привет\r\nвторая\r\nтретья\r\n"));
    feedDialog->setExchangePath("Txt.Dat");
    cpuCpu();
    form->Input->setText(u"погода"_s); // whatever stands in the input line is not used
    form->Talk->setEnabled(false);
    const int interval = form->T6->interval();

    tickT6();
    EXPECT_TRUE(form->Talk->isEnabled());
    EXPECT_EQ(form->T6->interval(), interval);
    EXPECT_EQ(form->feed().LoadtxtCpuCpu().line(0), cp("Привет"));

    form->TalkClick();
    EXPECT_EQ(exchangeLine(), cp("Здравствуй!")); // the other two lines are gone
    EXPECT_TRUE(errors.empty());
}

TEST_F(FeedWiringTest, TimerFeedingRunsATurnAtOnceAndThenOncePerPeriod)
{
    dir.write("Txt.Dat", cp("Как дела\r\n"));
    feedDialog->setExchangePath("Txt.Dat");
    feedDialog->RB2->click();
    feedDialog->SpinEdit1->setValue(5);
    cpuCpu();
    form->Talk->setEnabled(true);

    tickT6();
    EXPECT_EQ(form->T6->interval(), 5000);
    EXPECT_FALSE(form->Talk->isEnabled());
    EXPECT_EQ(exchangeLine(), cp("Хорошо, спасибо."));

    // Back to Enter feeding: the file is then read once per the last period.
    feedDialog->RB1->click();
    tickT6();
    EXPECT_EQ(form->T6->interval(), 5000);
    EXPECT_TRUE(form->Talk->isEnabled());
}

TEST_F(FeedWiringTest, AMissingExchangeFileIsReportedOnce)
{
    feedDialog->setExchangePath("nowhere.txt");
    cpuCpu();
    errors.clear();
    for (int tick = 0; tick < 5; ++tick)
        tickT6();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], u"Cannot open file nowhere.txt"_s);
}

TEST_F(FeedWiringTest, BeforeTheDialogIsOpenedTheFeedReadsTheFileOfRow31)
{
    dir.write("Txt.Dat", cp("Привет\r\n"));
    cpuCpu();
    tickT6();
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
    EXPECT_EQ(form->feed().LoadtxtCpuCpu().line(0), cp("Привет"));
    form->TalkClick();
    EXPECT_EQ(exchangeLine(), cp("Здравствуй!"));
}

TEST_F(FeedWiringTest, AFileOfTheBaseOrTheSettingsIsRefusedAsExchangeFile)
{
    const std::string words = dir.read("Base/Words.Dat");
    const std::string config = dir.read("Config.ini");
    form->N38->trigger();
    for (const char* path : { "Base\\Words.Dat", "Config.ini" }) {
        SCOPED_TRACE(path);
        errors.clear();
        feedDialog->setExchangePath(path);
        feedDialog->Button1->click();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(u"Файл обмена не может быть"_s)) << errors[0].toStdString();
        EXPECT_TRUE(feedDialog->isVisible());
    }
    // Typed but not confirmed, the path is not used by the feed's turn either.
    feedDialog->Button2->click();
    feedDialog->setExchangePath("Base\\Words.Dat");
    cpuCpu();
    tickT6();
    form->TalkClick();
    EXPECT_EQ(dir.read("Base/Words.Dat"), words);
    EXPECT_EQ(dir.read("Config.ini"), config);
}

TEST_F(FeedWiringTest, TheBotAndAnotherProgramConverseThroughTheFile)
{
    feedDialog->setExchangePath("Txt.Dat");
    feedDialog->RB2->click();
    cpuCpu();
    struct Round {
        const char* phrase;
        const char* reply;
    } const rounds[] = { { "Привет", "Здравствуй!" }, { "Как дела", "Хорошо, спасибо." },
        { "Какая погода", "Солнечно." } };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.phrase);
        dir.write("Txt.Dat", cp(r.phrase) + "\r\n"); // the other program writes plain text
        tickT6();
        const std::string reply = exchangeLine(); // and reads the bot's RTF
        EXPECT_EQ(reply, cp(r.reply));
        EXPECT_EQ(dir.read("Txt.Dat").rfind("{\\rtf", 0), 0u);
    }
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace kvelar
