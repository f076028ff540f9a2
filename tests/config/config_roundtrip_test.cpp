// kvelar-config and kvelar in one working folder, meeting only through the real Config.ini: what the
// settings program stores is the look kvelar starts with, and when both programs run at once and each
// saves, neither save loses the other program's change.

#include "appearance_menu.h"
#include "codepage.h"
#include "config_dialogs.h"
#include "config_form.h"
#include "config_test_support.h"
#include "control_colours.h"
#include "feed_dialog.h"
#include "main_window.h"
#include "sound_player.h"
#include "test_support.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace kvelar {
namespace {

using test::cp;

// One run of kvelar-config: its window, worked through its buttons and combo boxes as a user works it.
struct ConfigRun {
    ConfigRun() { form = std::make_unique<config::TForm1>(dialogs); }

    template <typename T> T* child(const char* name) const
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void pickColour(
        const char* button, const QColor& colour, const char* combo = nullptr, const QString& comboText = {})
    {
        if (combo)
            child<QComboBox>(combo)->setEditText(comboText);
        dialogs->colours.push_back(colour);
        child<QToolButton>(button)->click();
        EXPECT_TRUE(dialogs->colours.empty()) << button << " did not open its colour dialog";
    }
    void pickFont(const QString& speaker, const QString& aspect, const QFont& font)
    {
        child<QComboBox>("ComboBox3")->setEditText(speaker);
        child<QComboBox>("ComboBox4")->setEditText(aspect);
        dialogs->fonts.push_back(font);
        child<QToolButton>("SB6")->click();
        EXPECT_TRUE(dialogs->fonts.empty()) << "SB6 did not open its font dialog";
    }

    std::shared_ptr<test::ScriptedDialogs> dialogs = std::make_shared<test::ScriptedDialogs>();
    std::unique_ptr<config::TForm1> form;
};

// One run of kvelar: the main window with its feed dialog attached as the program entry attaches it.
// Its timers are stopped: nothing here needs a tick, and a test never waits on one.
struct KvelarRun {
    KvelarRun()
    {
        WindowServices services;
        services.showError = [this](const QString& message) { errors << message; };
        form = std::make_unique<TForm1>(std::move(services));
        for (QTimer* t : test::allTimers(*form))
            t->stop();
        feedDialog = std::make_unique<TForm2>(form->ConfigFile);
        form->Form2 = feedDialog.get();
        form->attachSecondary(form->Form2);
    }
    ~KvelarRun()
    {
        form.reset(); // before the dialog it points at
    }
    KvelarRun(const KvelarRun&) = delete;
    KvelarRun& operator=(const KvelarRun&) = delete;

    // "Ре&дактор", a new path typed, "Хорошо".
    void confirmFeedPath(const QString& path)
    {
        form->N38->trigger();
        ASSERT_TRUE(feedDialog->isVisible());
        feedDialog->Edit1->setText(path);
        feedDialog->Button1->click();
        EXPECT_FALSE(feedDialog->isVisible());
    }

    QStringList errors;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TForm2> feedDialog;
};

class ConfigRoundTripTest : public ::testing::Test {
protected:
    ConfigRoundTripTest()
    {
        SoundPlayer::setOutputEnabled(false);
        dir.write("Base/Words.dat", cp("Фразы\r\nПРИВЕТ^Здравствуй!;\r\n"));
        for (const char* stock : { "W1.Dat", "W2.Dat", "X.Dat", "Povtor.Dat", "BigString.Dat", "CPUpvt.dat",
                 "AI.dat", "Pause.Dat", "Begin.dat", "Collection.Dat", "dictionary.dat" })
            dir.write(std::filesystem::path("Base") / stock, cp("Не понимаю.\r\n"));
        shipped = test::shippedConfig();
        dir.write("Config.ini", shipped);
    }

    std::string file() const { return dir.read("Config.ini"); }

    test::TempWorkDir dir;
    std::string shipped;
};

TEST_F(ConfigRoundTripTest, ChangesMadeInTheSettingsProgramAreTheLookOfKvelarsNextStart)
{
    const QColor background(10, 20, 30);
    const QColor cancelCaption(0, 128, 255);
    const QColor botColour(200, 0, 0);
    const QString botFace = u"Гарнитура бота"_s; // a Cyrillic face crosses the 1251 file both ways
    QFont botFont(botFace, 14);
    botFont.setBold(true);
    botFont.setItalic(true);
    {
        ConfigRun settings;
        settings.pickColour("SB1", background);
        settings.pickColour("SB4", cancelCaption, "ComboBox1", u"Cansel"_s);
        settings.pickColour("SB5", botColour, "ComboBox2", u"Cpu"_s);
        settings.pickFont(u"Cpu"_s, u"Font"_s, botFont);
        settings.pickFont(u"Cpu"_s, u"Style"_s, botFont);
        settings.pickFont(u"Cpu"_s, u"Size"_s, botFont);
        EXPECT_TRUE(settings.dialogs->errors.isEmpty()) << settings.dialogs->errors.join(u'\n').toStdString();
    }
    EXPECT_EQ(file(),
        test::shippedWith({ { 7, "Colour main background=" + std::to_string(10 + 256 * 20 + 65536 * 30) },
            { 13,
                "Colour fonts push buttons on panels \"Cansel\"=" + std::to_string(65536 * 255 + 256 * 128) },
            { 16, "Colour Strings \"Cpu\"=200" }, { 23, "Font 2=" + cp("Гарнитура бота") },
            { 24, "Style 2=[fsBold,fsItalic]" }, { 25, "Size 2=14" } }));

    KvelarRun kvelar;
    ASSERT_TRUE(kvelar.errors.isEmpty()) << kvelar.errors.join(u'\n').toStdString();
    TForm1& form = *kvelar.form;
    EXPECT_EQ(control_colours::backgroundColor(&form), background);
    EXPECT_EQ(control_colours::captionColor(form.Cancel), cancelCaption);
    EXPECT_EQ(control_colours::captionColor(form.Speak), QColor(Qt::black)); // untouched rows as shipped
    EXPECT_EQ(control_colours::backgroundColor(form.RE1), QColor(192, 192, 192));
    EXPECT_EQ(form.appearance().ColorDialog3, botColour);
    EXPECT_EQ(form.appearance().FontDialog2.family(), botFace);
    EXPECT_TRUE(form.appearance().FontDialog2.bold());
    EXPECT_TRUE(form.appearance().FontDialog2.italic());
    EXPECT_EQ(form.appearance().FontDialog2.pointSize(), 14);
    // The user's style stays as shipped: one press of SB6 stores one speaker's aspect only.
    EXPECT_EQ(form.appearance().ColorDialog2, QColor(0, 0, 139));
    EXPECT_TRUE(form.appearance().FontDialog1.bold());
    EXPECT_FALSE(form.appearance().FontDialog1.italic());
    EXPECT_EQ(form.appearance().FontDialog1.pointSize(), 10);

    // And the bot's next line is drawn in that style.
    form.Input->setText(u"привет"_s);
    form.SpeakClick();
    const QTextCharFormat bot = test::lineFormat(form, u"Здравствуй!"_s);
    EXPECT_EQ(bot.foreground().color(), botColour);
    EXPECT_EQ(bot.fontFamilies().toStringList().value(0), botFace);
    EXPECT_EQ(bot.fontWeight(), QFont::Bold);
    EXPECT_TRUE(bot.fontItalic());
    EXPECT_EQ(bot.fontPointSize(), 14);
    EXPECT_TRUE(kvelar.errors.isEmpty()) << kvelar.errors.join(u'\n').toStdString();
}

TEST_F(ConfigRoundTripTest, TheSoundEffectSwitchDecidesTheStartOfDialogueEffectOfTheNextStart)
{
    // The effect's tick with the switch as the settings program left it: played (and done) or skipped
    // (the timer stays on, nothing played).
    auto effectRuns = [] {
        KvelarRun kvelar;
        kvelar.form->T7->start();
        kvelar.form->T7Timer();
        EXPECT_TRUE(kvelar.errors.isEmpty()) << kvelar.errors.join(u'\n').toStdString();
        EXPECT_EQ(kvelar.form->T7->isActive(), kvelar.form->MP4->playCount() == 0);
        return kvelar.form->MP4->playCount() == 1;
    };
    {
        ConfigRun settings;
        settings.child<QCheckBox>("CheckBox2")->click();
    }
    EXPECT_EQ(test::splitRows(file()).at(2), "Sound effect=No");
    EXPECT_FALSE(effectRuns());
    {
        ConfigRun settings;
        auto* box = settings.child<QCheckBox>("CheckBox2");
        EXPECT_FALSE(box->isChecked());
        box->click();
    }
    EXPECT_EQ(file(), shipped);
    EXPECT_TRUE(effectRuns());
}

TEST_F(ConfigRoundTripTest, BothProgramsRunningKeepEachOthersSavedChanges)
{
    const QColor background(0, 0, 128);
    const QColor display(255, 255, 224);
    const int backgroundValue = 65536 * 128;
    const int displayValue = 255 + 256 * 255 + 65536 * 224;

    // Both start from the shipped file; neither reads it again on its own.
    ConfigRun settings;
    auto kvelar = std::make_unique<KvelarRun>();
    ASSERT_TRUE(kvelar->errors.isEmpty()) << kvelar->errors.join(u'\n').toStdString();

    settings.pickColour("SB1", background);
    kvelar->confirmFeedPath(u"Обмен.txt"_s);
    settings.pickColour("SB2", display);
    EXPECT_TRUE(kvelar->errors.isEmpty()) << kvelar->errors.join(u'\n').toStdString();
    EXPECT_TRUE(settings.dialogs->errors.isEmpty()) << settings.dialogs->errors.join(u'\n').toStdString();

    // Every change is in the file, each on its own row, and nothing was appended.
    EXPECT_EQ(file(),
        test::shippedWith({ { 7, "Colour main background=" + std::to_string(backgroundValue) },
            { 8, "Colour background fields output Strings=" + std::to_string(displayValue) },
            { 31, "Adres=" + cp("Обмен.txt") } }));

    // The running kvelar keeps the look it started with: the settings program's changes wait for
    // its next start.
    EXPECT_EQ(control_colours::backgroundColor(kvelar->form.get()), QColor(192, 192, 192));

    // Its next start shows both programs' changes: the settings program's colours, and the feed
    // dialog opening with the path kvelar stored.
    kvelar.reset();
    KvelarRun next;
    ASSERT_TRUE(next.errors.isEmpty()) << next.errors.join(u'\n').toStdString();
    EXPECT_EQ(control_colours::backgroundColor(next.form.get()), background);
    EXPECT_EQ(control_colours::backgroundColor(next.form->RE1), display);
    next.form->N38->trigger();
    EXPECT_EQ(next.feedDialog->Edit1->text(), u"Обмен.txt"_s);

    // And the settings program, still running, keeps kvelar's path when it saves again.
    settings.pickColour("SB3", background);
    EXPECT_EQ(test::splitRows(file()).at(30), "Adres=" + cp("Обмен.txt"));
    EXPECT_EQ(test::splitRows(file()).at(8),
        "Colour background fields input Strings=" + std::to_string(backgroundValue));
}

} // namespace
} // namespace kvelar
