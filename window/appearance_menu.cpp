/*
 * Handles the settings menu: each colour or font handler clears the N13 mark, opens a picker
 * through dialogs_ preset with a held ColorDialog or FontDialog value, and applies a confirmed
 * choice to a control of the host window. Held values persist between clicks, so a picker reopens
 * with its last confirmed choice. N13Click puts the controls and held values back to the initial
 * look, and also resets the feed dialog and About box when their slots hold them.
 */
#include "appearance_menu.h"

#include "about_box.h"
#include "codepage.h"
#include "colour_value.h"
#include "control_colours.h"
#include "feed_dialog.h"
#include "legacy_fonts.h"

#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace kvelar {

using namespace Qt::StringLiterals;

namespace {

const QString kInitialFace = u"MS Sans Serif"_s;
constexpr int kInitialSize = 8;

// Sets size and style of the display's current selection (or its insertion point) from a font.
void applySizeAndStyle(QTextEdit* display, const QFont& font)
{
    // pointSizeF() is -1 for a font sized in pixels, and such a font falls back to 8 points.
    display->setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : kInitialSize);
    // Only bold or normal is applied, so any other weight of the picked font collapses to one of
    // these.
    display->setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    display->setFontItalic(font.italic());
}

} // namespace

AppearanceMenu::AppearanceMenu(AppearanceHost host)
    : ColorDialog1(Qt::black)
    , ColorDialog2(Qt::black)
    , ColorDialog3(Qt::black)
    , FontDialog1(kInitialFace, kInitialSize)
    , FontDialog2(kInitialFace, kInitialSize)
    , FontDialog3(kInitialFace, kInitialSize)
    , host_(std::move(host))
    , dialogs_(std::make_unique<StandardAppearanceDialogs>())
{
}

AppearanceMenu::~AppearanceMenu() = default;

void AppearanceMenu::setDialogs(std::unique_ptr<AppearanceDialogs> dialogs)
{
    // A null argument restores the standard dialogs, so dialogs_ is never null and the handlers
    // call it unchecked.
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<StandardAppearanceDialogs>();
}

// Opens a colour picker preset with the colour it holds; a confirmed pick is held for its next use.
std::optional<QColor> AppearanceMenu::pickColor(QColor& held)
{
    // held is the picker's preset and is overwritten only on confirmation; a cancel returns
    // nullopt and leaves the next preset unchanged.
    std::optional<QColor> picked = dialogs_->pickColor(host_.window, held);
    if (picked)
        held = *picked;
    return picked;
}

void AppearanceMenu::N6Click()
{
    host_.N13->setChecked(false);
    if (auto color = pickColor(ColorDialog1))
        control_colours::setBackgroundColor(host_.window, *color);
}

void AppearanceMenu::N21Click()
{
    host_.N13->setChecked(false);
    // The display background shares ColorDialog1 with the window, the input line and the captions,
    // so this picker opens with whichever of them was confirmed last.
    if (auto color = pickColor(ColorDialog1))
        control_colours::setBackgroundColor(host_.RE1, *color);
}

void AppearanceMenu::N16Click()
{
    host_.N13->setChecked(false);
    if (auto color = pickColor(ColorDialog1))
        control_colours::setBackgroundColor(host_.Input, *color);
}

void AppearanceMenu::N9Click()
{
    host_.N13->setChecked(false);
    // Three pickers, one per button, each preset with the colour now held; a cancel skips only its
    // own button.
    for (QToolButton* button : { host_.Speak, host_.Cancel, host_.EnRus })
        if (auto color = pickColor(ColorDialog1))
            control_colours::setCaptionColor(button, *color);
}

void AppearanceMenu::User1Click()
{
    host_.N13->setChecked(false);
    // setTextColor works on RE1's current selection or insertion point, so the colour reaches the
    // text inserted there next rather than lines already shown.
    if (auto color = pickColor(ColorDialog2))
        host_.RE1->setTextColor(*color);
}

void AppearanceMenu::Cpu1Click()
{
    host_.N13->setChecked(false);
    if (auto color = pickColor(ColorDialog3))
        host_.RE1->setTextColor(*color);
}

void AppearanceMenu::Mystring2Click()
{
    host_.N13->setChecked(false);
    if (auto color = pickColor(ColorDialog1))
        control_colours::setTextColor(host_.Input, *color);
}

// The face changes only when confirmed; size and style are applied from the held font either way.
void AppearanceMenu::speakerFont(QFont& held)
{
    if (auto picked = dialogs_->pickFont(host_.window, held, 0)) {
        held = *picked;
        qtui::ensureDrawableFace(held.family());
        host_.RE1->setFontFamily(held.family());
    }
    // For example, with held at 10 points bold, a cancel still sets RE1's insertion point to 10
    // points bold.
    applySizeAndStyle(host_.RE1, held);
}

void AppearanceMenu::User2Click()
{
    host_.N13->setChecked(false);
    speakerFont(FontDialog1);
}

void AppearanceMenu::Cpu2Click()
{
    host_.N13->setChecked(false);
    speakerFont(FontDialog2);
}

void AppearanceMenu::Mystring1Click()
{
    host_.N13->setChecked(false);
    // Starting from the line's own font keeps its size; only face, bold and italic change, and the
    // picker offers kInputFontSize alone.
    QFont inputFont = host_.Input->font();
    if (auto picked = dialogs_->pickFont(host_.window, FontDialog3, kInputFontSize)) {
        FontDialog3 = *picked;
        qtui::ensureDrawableFace(picked->family());
        inputFont.setFamily(picked->family());
    }
    inputFont.setBold(FontDialog3.bold());
    inputFont.setItalic(FontDialog3.italic());
    host_.Input->setFont(inputFont);
}

void AppearanceMenu::N13Click()
{
    host_.N13->setChecked(true);

    const QColor silver = qtui::colourFromValue(kInitialBackground);
    control_colours::setBackgroundColor(host_.window, silver);
    control_colours::setBackgroundColor(host_.RE1, silver);
    control_colours::setBackgroundColor(host_.Input, silver);

    control_colours::setTextColor(host_.Input, Qt::black);
    QFont inputFont = host_.Input->font(); // the face picked for the input line stays
    inputFont.setBold(true);
    inputFont.setItalic(false);
    host_.Input->setFont(inputFont);

    for (QToolButton* button : { host_.Speak, host_.Cancel, host_.EnRus })
        control_colours::setCaptionColor(button, Qt::black);
    ColorDialog1 = ColorDialog2 = ColorDialog3 = QColor(Qt::black);

    qtui::ensureDrawableFace(kInitialFace);
    // Speaker fonts are rebuilt whole, which drops bold and italic, whereas FontDialog3 changes
    // only face and size, so its style reapplies on the next input-font pick.
    FontDialog1 = QFont(kInitialFace, kInitialSize);
    FontDialog2 = QFont(kInitialFace, kInitialSize);
    FontDialog3.setFamily(kInitialFace); // its style stays
    FontDialog3.setPointSize(kInitialSize);

    // The slot pointers must be set because they are dereferenced; dynamic_cast skips each reset
    // unless the slot holds the feed dialog or the About box.
    if (auto* feedDialog = dynamic_cast<TForm2*>(*host_.form2)) {
        feedDialog->setExchangePath(std::string(TForm2::kDesignedPath));
        feedDialog->SpinEdit1->setValue(1000);
    }
    if (auto* about = dynamic_cast<TForm3*>(*host_.form3))
        about->setHeight(TForm3::kCollapsedHeight);

    // The feed dialog's changes above clear the mark; the restore ends with it set.
    host_.N13->setChecked(true);
}

} // namespace kvelar
