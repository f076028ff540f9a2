// What a user meets on the desktop around the dialogue: secondary windows that stay above the
// disabled main window and keep it from closing, error boxes titled and placed over the window,
// exceptions told in words, the display wrapping a long word, greyed disabled buttons and the way
// back from full screen.

#include "appearance_menu.h"
#include "control_colours.h"
#include "errors.h"
#include "input_aids.h"
#include "on_screen_keyboard.h"
#include "secondary_window.h"
#include "window_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QPalette>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace kvelar::test {
namespace {

// Adds nothing; each test calls make or builds its own TForm1.
class DesktopTest : public ::testing::Test, public WindowFixture { };

// Each file's anonymous namespace keeps this Stub apart from the one in control_test.cpp.
class Stub : public SecondaryWindow { };

TEST_F(DesktopTest, AnOpenSecondaryWindowStaysAboveTheMainWindowWhichRefusesToClose)
{
    TForm1& form = make();
    form.show();
    // Counts emissions of closed, so the refused close can be shown to emit none.
    QSignalSpy closed(&form, &TForm1::closed);
    Stub about;
    // Form3 points at a stack object, so it is set back to nullptr at the end, before the stub is
    // destroyed.
    form.Form3 = &about;
    form.openSecondary(&about);

    // Transient for the main window: the window manager keeps it above. X11 records a transient
    // parent (WM_TRANSIENT_FOR) for dialog windows only.
    ASSERT_NE(about.windowHandle(), nullptr);
    EXPECT_EQ(about.windowHandle()->transientParent(), form.windowHandle());
    EXPECT_EQ(about.windowHandle()->type(), Qt::Dialog);
    // A close request of the window manager to the disabled main window is refused.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(closed.count(), 0);

    about.requestClose();
    // Once the stub has closed, the same close is accepted and closed is emitted exactly once.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(closed.count(), 1);
    form.Form3 = nullptr;
}

// A config line is replaced with a non-integer value. TForm1 is built directly instead of through
// make, so the real reporter is used, and the error waits in pendingErrors until the window is
// shown.
TEST_F(DesktopTest, ErrorsOfTheCreationStepWaitForTheWindowAndShowOverItUnderTheProgramsName)
{
    config[15] = "Colour Strings \"Cpu\"=abc";
    writeConfig();
    // The real reporter: no replacement of the message box.
    TForm1 form;
    // Every child timer is stopped right after construction, so the processEvents call below runs
    // no timer step of the form.
    for (QTimer* t : form.findChildren<QTimer*>())
        t->stop();
    ASSERT_EQ(form.pendingErrors().size(), 1);
    EXPECT_EQ(form.pendingErrors().front(), QStringLiteral("'abc' is not a valid integer value"));

    form.show();
    // errorBox builds the box without running it, and the unique_ptr owns it.
    const std::unique_ptr<QMessageBox> box = form.errorBox(form.pendingErrors().front());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("КВЕЛАР"));
    EXPECT_EQ(box->parentWidget(), &form);
    QCoreApplication::processEvents();
    // The pending list is empty once the queued events have run.
    EXPECT_TRUE(form.pendingErrors().isEmpty());
}

// For each kind of throw, runGuarded returns false and reports exactly one message. The program's
// PlatformError keeps its own text, while bad_alloc, another std exception and a thrown int each
// get a Russian phrase.
TEST_F(DesktopTest, AnExceptionThatIsNoMessageOfTheProgramIsToldInWords)
{
    TForm1& form = make();
    struct Case {
        std::function<void()> thrower;
        QString expected;
        // Text that the message must not contain; an empty string skips that check.
        QString never;
    } const cases[] = {
        { [] { throw PlatformError::cannotOpen("Base\\Words.Dat"); },
            QStringLiteral("Cannot open file Base\\Words.Dat"), QString() },
        { [] { throw std::bad_alloc(); }, QStringLiteral("Недостаточно памяти"), QStringLiteral("std::") },
        { [] { throw std::length_error("basic_string::_M_create"); }, QStringLiteral("Внутренняя ошибка"),
            QString() },
        { [] { throw 42; }, QStringLiteral("Неизвестная ошибка"), QString() },
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(form.runGuarded(c.thrower));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(c.expected)) << errors[0].toStdString();
        if (!c.never.isEmpty()) {
            EXPECT_FALSE(errors[0].contains(c.never)) << errors[0].toStdString();
        }
    }
}

TEST_F(DesktopTest, AWordLongerThanTheDisplayWrapsAndLaterLinesStayWhole)
{
    TForm1& form = make();
    form.show();
    // 120 W's with no space form one word wider than the display.
    form.display().append(QString(120, QLatin1Char('W')), DialogueDisplay::LineStyle::User);
    form.display().append(QStringLiteral("Привет, человек!"), DialogueDisplay::LineStyle::Bot);
    // Lets the layout run before the scroll bar and the document width are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.RE1->horizontalScrollBar()->maximum(), 0);
    const qreal documentWidth = form.RE1->document()->documentLayout()->documentSize().width();
    // A horizontal scroll maximum of 0 and a document no wider than the viewport together show
    // that the word wrapped.
    EXPECT_LE(documentWidth, form.RE1->viewport()->width());
    EXPECT_EQ(form.RE1->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
}

// For each of the three buttons, the disabled caption colour differs from the enabled one and has
// lightness below 160. On the keyboard, the disabled SB62 and SB66 keys keep text and face more
// than 40 lightness apart.
TEST_F(DesktopTest, DisabledButtonsShowGreyedCaptionsWhateverTheirColour)
{
    config[11] = "Colour fonts push buttons on panels \"To speak\"=255"; // red
    TForm1& form = make();
    for (QToolButton* button : { form.Speak, form.Cancel, form.EnRus }) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QPalette palette = button->palette();
        const QColor enabled = palette.color(QPalette::Active, QPalette::ButtonText);
        const QColor disabled = palette.color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_NE(enabled, disabled);
        // Readable on the silver strip: clearly darker than it.
        EXPECT_LT(disabled.lightness(), 160);
    }
    EXPECT_EQ(control_colours::captionColor(form.Speak), QColor(255, 0, 0));

    // The keyboard's disabled "Bcksp" and "[Enter]" on its silver.
    const auto keyboard = form.aids().createForm4();
    for (const char* name : { "SB62", "SB66" }) {
        auto* key = keyboard->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(key, nullptr);
        // Disabled first, so the Disabled palette group read next is the one the key now draws
        // with.
        key->setEnabled(false);
        const QColor text = key->palette().color(QPalette::Disabled, QPalette::ButtonText);
        const QColor face = key->palette().color(QPalette::Disabled, QPalette::Window);
        EXPECT_GT(std::abs(text.lightness() - face.lightness()), 40) << name;
    }
}

TEST_F(DesktopTest, LeavingFullScreenBringsTheWindowBackWhereItWas)
{
    TForm1& form = make();
    form.show();
    form.move(210, 170);
    // Lets the move take effect before the position is recorded.
    QCoreApplication::processEvents();
    const QPoint before = form.pos();
    const QSize size = form.size();
    form.aids().N40Click();
    QCoreApplication::processEvents();
    form.move(0, 0); // where a maximised window stands
    // The second N40Click leaves full screen; position and size must match what was recorded
    // before the first.
    form.aids().N40Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.pos(), before);
    EXPECT_EQ(form.size(), size);
}

// Over twelve failing T3 ticks the interval never shrinks and ends at 2000, with a single error
// reported. After writeBase one tick finishes the load.
TEST_F(DesktopTest, AFailingBaseCountIsRetriedLessAndLessOften)
{
    TForm1& form = make();
    std::filesystem::remove(dir.path() / "Base" / "Words.Dat");
    int last = form.T3->interval();
    for (int tick = 0; tick < 12; ++tick) {
        form.T3Timer();
        EXPECT_GE(form.T3->interval(), last);
        last = form.T3->interval();
    }
    EXPECT_EQ(last, 2000);
    EXPECT_EQ(errors.size(), 1); // once, not at every try
    writeBase();
    form.T3Timer();
    EXPECT_EQ(form.SB1->panelText(0), QStringLiteral("Загрузка окончена"));
}

// Two config lines get out-of-range sizes. Both end at 200: the first as FontDialog1's point size,
// the negative one as FontDialog2's pixel size.
TEST_F(DesktopTest, FontSizesOfTheSettingsAreKeptToWhatCanBeDrawn)
{
    config[20] = "Size 1=100000";
    config[24] = "Size 2=-5000";
    TForm1& form = make();
    EXPECT_EQ(form.appearance().FontDialog1.pointSize(), 200);
    EXPECT_EQ(form.appearance().FontDialog2.pixelSize(), 200);
}

// The shipped settings give the two speakers different colours, neither of them black, and fonts
// that differ in boldness or family, each 9 to 12 points. N13Click then sets both colours to black
// and both fonts to 8 points, the first not bold.
TEST_F(DesktopTest, TheShippedLookTellsTheSpeakersApartAndTheRestoreBringsTheDesignedOne)
{
    TForm1& form = make(); // the fixture's Config.ini is the shipped one
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_NE(form.appearance().ColorDialog2, form.appearance().ColorDialog3);
    EXPECT_NE(form.appearance().ColorDialog2, Qt::black);
    EXPECT_NE(form.appearance().ColorDialog3, Qt::black);
    EXPECT_TRUE(form.appearance().FontDialog1.bold() != form.appearance().FontDialog2.bold()
        || form.appearance().FontDialog1.family() != form.appearance().FontDialog2.family());
    for (const QFont& font : { form.appearance().FontDialog1, form.appearance().FontDialog2 }) {
        EXPECT_GE(font.pointSize(), 9);
        EXPECT_LE(font.pointSize(), 12); // the display is 581 x 304 pixels
    }
    form.appearance().N13Click();
    EXPECT_EQ(form.appearance().ColorDialog2, QColor(Qt::black));
    EXPECT_EQ(form.appearance().ColorDialog3, QColor(Qt::black));
    EXPECT_EQ(form.appearance().FontDialog1.pointSize(), 8);
    EXPECT_FALSE(form.appearance().FontDialog1.bold());
    EXPECT_EQ(form.appearance().FontDialog2.pointSize(), 8);
}

} // namespace
} // namespace kvelar::test
