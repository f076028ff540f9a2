// The "&Настройки" menu on the real main window: the pickers, where a confirmed value goes, the
// speaker styles used for the next line, the check mark, and the restore of the initial look.

#include "appearance_menu.h"
#include "control_colours.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kvelar {
namespace {

// Everything the colour handlers may touch.
struct Look {
    // Ten colours cover every colour that a handler in the cases below may change: three
    // backgrounds, the input text, three button captions and the three held picker colours. The
    // defaulted == lets one EXPECT_EQ compare a whole snapshot.
    QColor main, display, input, inputText, speak, cancel, enRus, picker1, picker2, picker3;
    bool operator==(const Look&) const = default;
};

// Reads the widgets through control_colours and the held colours from the form's AppearanceMenu,
// so a snapshot taken before a handler differs from one taken after only where the handler wrote
// something.
Look lookOf(TForm1& f)
{
    // Aggregate initialisation is positional, so the order here must follow the member order of
    // Look; the expected Look in the restore test is written in that same order.
    return { control_colours::backgroundColor(&f), control_colours::backgroundColor(f.RE1),
        control_colours::backgroundColor(f.Input), control_colours::textColor(f.Input),
        control_colours::captionColor(f.Speak), control_colours::captionColor(f.Cancel),
        control_colours::captionColor(f.EnRus), f.appearance().ColorDialog1, f.appearance().ColorDialog2,
        f.appearance().ColorDialog3 };
}

using Handler = void (AppearanceMenu::*)();

// The window as the program entry makes it: secondary windows attached, timers running.
struct AppearanceMenuTest : ::testing::Test, test::WindowFixture {
    // gtest builds a new fixture for each test, so no picked colour, font or queued dialog answer
    // carries from one test into the next.
    AppearanceMenuTest()
    {
        make(true, false);
        // Follows make, because it attaches the secondary windows to the form that make has just
        // built.
        attachSecondaryWindows();
    }
    // Calls a pointer to an AppearanceMenu member on the form's own menu object, so one table of
    // cases can drive each handler through the same loop body.
    void run(Handler h) { (form->appearance().*h)(); }
};

// Each case queues one cancelled answer (nullopt) for each dialog that its handler opens; N9 opens
// three. The empty queue afterwards shows that the handler asked for every answer. N13 must still
// end unchecked, though nothing else may differ from the snapshot.
TEST_F(AppearanceMenuTest, CancelledColourDialogsClearTheMarkAndChangeNothingElse)
{
    struct Case {
        const char* name;
        Handler handler;
        // How many colour dialogs the handler opens, and so how many nullopt answers are queued
        // for it.
        int dialogs;
    } const cases[] = {
        { "N6", &AppearanceMenu::N6Click, 1 },
        { "N21", &AppearanceMenu::N21Click, 1 },
        { "N16", &AppearanceMenu::N16Click, 1 },
        { "N9", &AppearanceMenu::N9Click, 3 },
        { "User1", &AppearanceMenu::User1Click, 1 },
        { "Cpu1", &AppearanceMenu::Cpu1Click, 1 },
        { "Mystring2", &AppearanceMenu::Mystring2Click, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass, so the unchecked expectation means something for every case and
        // not only the first one.
        form->N13->setChecked(true);
        // Taken after the mark is set and before any answer is queued, so it holds the look this
        // case starts from.
        const Look before = lookOf(*form);
        for (int i = 0; i < c.dialogs; ++i)
            dialogs->colors.push_back(std::nullopt);
        run(c.handler);
        EXPECT_TRUE(dialogs->colors.empty()); // every dialog opened
        EXPECT_FALSE(form->N13->isChecked());
        EXPECT_EQ(lookOf(*form), before);
    }
}

// For each handler one colour is confirmed. The dialog must open preset with the colour the held
// member had before, the target must show the picked colour, and the held member must now hold it.
TEST_F(AppearanceMenuTest, ConfirmedColoursGoWhereTheMenuSaysAndArePresetNextTime)
{
    struct Case {
        const char* name;
        Handler handler;
        // Reads the place where the confirmed colour should land; User1 and Cpu1 both read RE1's
        // current text colour.
        QColor (*target)(TForm1&);
        // The AppearanceMenu member that presets this handler's dialog. N6, N21, N16 and Mystring2
        // all share ColorDialog1, User1 has ColorDialog2 and Cpu1 has ColorDialog3.
        QColor AppearanceMenu::*held;
    } const cases[] = {
        { "N6", &AppearanceMenu::N6Click, [](TForm1& f) { return control_colours::backgroundColor(&f); },
            &AppearanceMenu::ColorDialog1 },
        { "N21", &AppearanceMenu::N21Click, [](TForm1& f) { return control_colours::backgroundColor(f.RE1); },
            &AppearanceMenu::ColorDialog1 },
        { "N16", &AppearanceMenu::N16Click,
            [](TForm1& f) { return control_colours::backgroundColor(f.Input); },
            &AppearanceMenu::ColorDialog1 },
        { "Mystring2", &AppearanceMenu::Mystring2Click,
            [](TForm1& f) { return control_colours::textColor(f.Input); }, &AppearanceMenu::ColorDialog1 },
        { "User1", &AppearanceMenu::User1Click, [](TForm1& f) { return f.RE1->textColor(); },
            &AppearanceMenu::ColorDialog2 },
        { "Cpu1", &AppearanceMenu::Cpu1Click, [](TForm1& f) { return f.RE1->textColor(); },
            &AppearanceMenu::ColorDialog3 },
    };
    // Steps by 10, so each case picks its own colour: the first is (10, 20, 30) and the sixth (60,
    // 120, 180). Four cases share ColorDialog1, and a repeated colour could not show whether the
    // preset came from the case before.
    int shade = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the handler runs, because the handler overwrites it with the picked colour.
        const QColor previous = form->appearance().*c.held;
        const QColor picked(shade, 2 * shade, 3 * shade);
        shade += 10;
        dialogs->colors.push_back(picked);
        // Cleared so that element 0 is this case's preset and the size check counts only this
        // handler's dialogs.
        dialogs->colorPresets.clear();
        run(c.handler);
        // ASSERT rather than EXPECT, because the next line indexes element 0.
        ASSERT_EQ(dialogs->colorPresets.size(), 1u);
        EXPECT_EQ(dialogs->colorPresets[0], previous); // opens with the colour it holds
        EXPECT_EQ(c.target(*form), picked);
        EXPECT_EQ(form->appearance().*c.held, picked);
    }
}

// N9 opens three dialogs in turn, for the Speak, Cancel and EnRus captions. A cancelled second one
// leaves Cancel as it was, while the first and third still apply.
TEST_F(AppearanceMenuTest, ButtonCaptionsWithTheSecondDialogCancelled)
{
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const QColor cancelBefore = control_colours::captionColor(form->Cancel);
    // Answers are taken in queue order: red, then cancel, then blue.
    dialogs->colors = { red, std::nullopt, blue };
    form->appearance().N9Click();
    EXPECT_EQ(control_colours::captionColor(form->Speak), red);
    EXPECT_EQ(control_colours::captionColor(form->Cancel), cancelBefore);
    EXPECT_EQ(control_colours::captionColor(form->EnRus), blue);
    // Each dialog opens with the colour now held: the second and third with red.
    ASSERT_EQ(dialogs->colorPresets.size(), 3u);
    EXPECT_EQ(dialogs->colorPresets[1], red);
    // The third dialog is also preset with red, because the cancelled second answer left the held
    // colour at the red of the first.
    EXPECT_EQ(dialogs->colorPresets[2], red);
}

// A new style reaches only lines appended after the change: the earlier user line keeps its
// format, and the bot line appended later keeps the bot's style.
TEST_F(AppearanceMenuTest, SpeakerStylesShowFromTheNextLineOfThatSpeakerOn)
{
    form->display().append(u"первая"_s, DialogueDisplay::LineStyle::User);
    // Captured before the style changes, so it can be compared whole at the end.
    const QTextCharFormat first = lineFormat(u"первая"_s);

    dialogs->colors.push_back(QColor(0, 0, 255));
    // User1Click takes the queued colour and User2Click below takes the queued font; each handler
    // takes one answer.
    form->appearance().User1Click();
    QFont serif(u"DejaVu Serif"_s, 14);
    serif.setBold(true);
    dialogs->fonts.push_back(serif);
    form->appearance().User2Click();

    form->display().append(u"вторая"_s, DialogueDisplay::LineStyle::User);
    form->display().append(u"ответ"_s, DialogueDisplay::LineStyle::Bot);

    const QTextCharFormat second = lineFormat(u"вторая"_s);
    EXPECT_EQ(second.foreground().color(), QColor(0, 0, 255));
    // fontFamilies holds a list, and its first entry is the chosen family.
    EXPECT_EQ(second.fontFamilies().toStringList().value(0), u"DejaVu Serif"_s);
    EXPECT_EQ(second.fontPointSize(), 14);
    EXPECT_EQ(second.fontWeight(), QFont::Bold);

    // The line already shown and the other speaker's line keep their own style.
    EXPECT_EQ(lineFormat(u"первая"_s), first);
    const QTextCharFormat bot = lineFormat(u"ответ"_s);
    // Only checks that the bot line differs from the new user style, because the bot's own style
    // comes from the fixture's configuration.
    EXPECT_NE(bot.foreground().color(), QColor(0, 0, 255));
    EXPECT_NE(bot.fontWeight(), QFont::Bold);
}

TEST_F(AppearanceMenuTest, CancelledFontDialogsStillApplyTheHeldSizeAndStyle)
{
    QFont held(u"DejaVu Serif"_s, 12);
    held.setItalic(true);
    // Set directly to 12 points and italic, so that what reaches RE1 on a cancel can be told apart
    // from RE1's current font.
    form->appearance().FontDialog2 = held;
    // Recorded to show that a cancel does not apply the held font's family.
    const QString faceBefore = form->RE1->fontFamily();
    dialogs->fonts.push_back(std::nullopt);
    form->appearance().Cpu2Click();
    EXPECT_EQ(form->RE1->fontPointSize(), 12);
    EXPECT_TRUE(form->RE1->fontItalic());
    EXPECT_EQ(form->RE1->fontFamily(), faceBefore);
    EXPECT_FALSE(form->N13->isChecked());
    // The second member of each preset pair is the size limit passed to the font dialog.
    EXPECT_EQ(dialogs->fontPresets.at(0).second, 0); // no size limit for the speakers' fonts

    // "[fsItalic]" under Style 3: the input line turns italic when its dialog is cancelled.
    form->appearance().FontDialog3.setItalic(true);
    // The input's family is recorded for the same reason: a cancel must not change it.
    const QString inputFace = form->Input->font().family();
    dialogs->fonts.push_back(std::nullopt);
    form->appearance().Mystring1Click();
    EXPECT_TRUE(form->Input->font().italic());
    EXPECT_EQ(form->Input->font().family(), inputFace);
    EXPECT_EQ(dialogs->fontPresets.at(1).second, 8); // the input line is offered size 8 alone
}

// Mystring1 is confirmed with a 20-point bold, underlined serif. The family and bold reach Input,
// the underline does not, Input keeps its size, and FontDialog3 ends at 8 points.
TEST_F(AppearanceMenuTest, InputFontTakesFaceAndStyleButKeepsItsSize)
{
    // Read before the handler, since the handler must not change it.
    const qreal size = form->Input->font().pointSizeF();
    QFont picked(u"DejaVu Serif"_s, 20);
    picked.setBold(true);
    picked.setUnderline(true);
    dialogs->fonts.push_back(picked);
    form->appearance().Mystring1Click();
    EXPECT_EQ(form->Input->font().family(), u"DejaVu Serif"_s);
    EXPECT_TRUE(form->Input->font().bold());
    EXPECT_FALSE(form->Input->font().underline());
    EXPECT_EQ(form->Input->font().pointSizeF(), size);
    EXPECT_EQ(form->appearance().FontDialog3.pointSize(), 8);
}

// First every handler changes something and the secondary windows are altered; then one N13Click
// must bring back the initial look without rewriting Config.ini and without restyling lines
// already shown.
TEST_F(AppearanceMenuTest, RestoreBringsBackTheInitialLookAndLeavesTheRestAlone)
{
    const QColor pink(255, 128, 128);
    // Eight answers: one each for N6, N21, N16, Mystring2 and User1, and three for N9, so 5 + 3 =
    // 8.
    dialogs->colors = { pink, pink, pink, pink, pink, pink, pink, pink };
    form->appearance().N6Click();
    form->appearance().N21Click();
    form->appearance().N16Click();
    form->appearance().N9Click();
    form->appearance().Mystring2Click();
    form->appearance().User1Click();
    QFont serif(u"DejaVu Serif"_s, 14);
    serif.setItalic(true);
    // One font each for User2, Cpu2 and Mystring1, in that call order.
    dialogs->fonts = { serif, serif, serif };
    form->appearance().User2Click();
    form->appearance().Cpu2Click();
    form->appearance().Mystring1Click();
    // Appended after the styles changed, so it is shown in pink and must stay pink after the
    // restore.
    form->display().append(u"розовая"_s, DialogueDisplay::LineStyle::User);
    feedDialog->setExchangePath("elsewhere.txt");
    feedDialog->SpinEdit1->setValue(7);
    aboutBox->setHeight(TForm3::kExpandedHeight);
    const std::string configBefore = dir.read("Config.ini");
    // Both the contents and the write time are taken, so even a rewrite with identical bytes would
    // be caught.
    const auto configTime = std::filesystem::last_write_time(dir.path() / "Config.ini");
    // The handlers above cleared the mark; without this check the later checked expectation could
    // pass without the restore doing anything.
    ASSERT_FALSE(form->N13->isChecked());

    form->appearance().N13Click();

    const QColor silver(192, 192, 192), black(0, 0, 0);
    EXPECT_TRUE(form->N13->isChecked());
    // Silver for the window, display and input backgrounds; black for the input text, the three
    // captions and all three held picker colours, in Look order.
    EXPECT_EQ(
        lookOf(*form), (Look { silver, silver, silver, black, black, black, black, black, black, black }));
    // Input ends bold and not italic, though the serif picked for it was italic.
    EXPECT_TRUE(form->Input->font().bold());
    EXPECT_FALSE(form->Input->font().italic());
    EXPECT_EQ(form->Input->font().family(), u"DejaVu Serif"_s); // the face picked for it stays
    // Both speaker fonts go back to the same plain 8-point face.
    for (const QFont& f : { form->appearance().FontDialog1, form->appearance().FontDialog2 }) {
        EXPECT_EQ(f.family(), u"MS Sans Serif"_s);
        EXPECT_EQ(f.pointSize(), 8);
        EXPECT_FALSE(f.bold());
        EXPECT_FALSE(f.italic());
    }
    EXPECT_EQ(form->appearance().FontDialog3.family(), u"MS Sans Serif"_s);
    EXPECT_EQ(form->appearance().FontDialog3.pointSize(), 8);
    EXPECT_TRUE(form->appearance().FontDialog3.italic()); // its style stays
    // The restore also reaches the secondary windows: the exchange path and the spin value set
    // above are replaced.
    EXPECT_EQ(feedDialog->Edit1->text(), u"D:\\Txt.Dat"_s);
    EXPECT_EQ(feedDialog->SpinEdit1->value(), 1000);
    EXPECT_EQ(aboutBox->Height(), TForm3::kCollapsedHeight);

    // Shown lines keep their colours; the next user line has the initial style.
    EXPECT_EQ(lineFormat(u"розовая"_s).foreground().color(), pink);
    // Appended after the restore, so it shows the style the next user line gets.
    form->display().append(u"чёрная"_s, DialogueDisplay::LineStyle::User);
    const QTextCharFormat next = lineFormat(u"чёрная"_s);
    EXPECT_EQ(next.foreground().color(), black);
    EXPECT_EQ(next.fontFamilies().toStringList().value(0), u"MS Sans Serif"_s);
    EXPECT_EQ(next.fontPointSize(), 8);
    EXPECT_NE(next.fontWeight(), QFont::Bold);
    EXPECT_FALSE(next.fontItalic());

    // Nothing here touches Config.ini.
    EXPECT_EQ(dir.read("Config.ini"), configBefore);
    EXPECT_EQ(std::filesystem::last_write_time(dir.path() / "Config.ini"), configTime);
    EXPECT_TRUE(errors.empty());
}

// N6 stores (1, 2, 3) and N13 then resets the held colour, so N21's dialog, cancelled by the
// nullopt answer, must open preset with black.
TEST_F(AppearanceMenuTest, PickerOneIsBlackAfterARestore)
{
    dialogs->colors = { QColor(1, 2, 3), std::nullopt };
    form->appearance().N6Click();
    form->appearance().N13Click();
    form->appearance().N21Click();
    EXPECT_EQ(dialogs->colorPresets.back(), QColor(0, 0, 0));
}

} // namespace
} // namespace kvelar
