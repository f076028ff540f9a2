#include "appearance_menu.h"

#include "about_box.h"
#include "codepage.h"
#include "colour_value.h"
#include "feed_dialog.h"
#include "legacy_fonts.h"
#include "main_window.h"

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
    display->setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : kInitialSize);
    display->setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    display->setFontItalic(font.italic());
}

} // namespace

AppearanceMenu::AppearanceMenu(TForm1& form)
    : form_(form)
    , dialogs_(std::make_unique<StandardAppearanceDialogs>())
{
}

AppearanceMenu::~AppearanceMenu() = default;

void AppearanceMenu::setDialogs(std::unique_ptr<AppearanceDialogs> dialogs)
{
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<StandardAppearanceDialogs>();
}

// Opens a colour picker preset with the colour it holds; a confirmed pick is held for its next use.
std::optional<QColor> AppearanceMenu::pickColor(QColor& held)
{
    std::optional<QColor> picked = dialogs_->pickColor(&form_, held);
    if (picked)
        held = *picked;
    return picked;
}

void AppearanceMenu::N6Click()
{
    form_.N13->setChecked(false);
    if (auto color = pickColor(form_.ColorDialog1))
        TForm1::setBackgroundColor(&form_, *color);
}

void AppearanceMenu::N21Click()
{
    form_.N13->setChecked(false);
    if (auto color = pickColor(form_.ColorDialog1))
        TForm1::setBackgroundColor(form_.RE1, *color);
}

void AppearanceMenu::N16Click()
{
    form_.N13->setChecked(false);
    if (auto color = pickColor(form_.ColorDialog1))
        TForm1::setBackgroundColor(form_.Input, *color);
}

void AppearanceMenu::N9Click()
{
    form_.N13->setChecked(false);
    // Three pickers, one per button, each preset with the colour now held; a cancel skips only its
    // own button.
    for (QToolButton* button : { form_.Speak, form_.Cancel, form_.EnRus })
        if (auto color = pickColor(form_.ColorDialog1))
            TForm1::setCaptionColor(button, *color);
}

void AppearanceMenu::User1Click()
{
    form_.N13->setChecked(false);
    if (auto color = pickColor(form_.ColorDialog2))
        form_.RE1->setTextColor(*color);
}

void AppearanceMenu::Cpu1Click()
{
    form_.N13->setChecked(false);
    if (auto color = pickColor(form_.ColorDialog3))
        form_.RE1->setTextColor(*color);
}

void AppearanceMenu::Mystring2Click()
{
    form_.N13->setChecked(false);
    if (auto color = pickColor(form_.ColorDialog1))
        TForm1::setTextColor(form_.Input, *color);
}

// The face changes only when confirmed; size and style are applied from the held font either way.
void AppearanceMenu::speakerFont(QFont& held)
{
    if (auto picked = dialogs_->pickFont(&form_, held, 0)) {
        held = *picked;
        qtui::ensureDrawableFace(held.family());
        form_.RE1->setFontFamily(held.family());
    }
    applySizeAndStyle(form_.RE1, held);
}

void AppearanceMenu::User2Click()
{
    form_.N13->setChecked(false);
    speakerFont(form_.FontDialog1);
}

void AppearanceMenu::Cpu2Click()
{
    form_.N13->setChecked(false);
    speakerFont(form_.FontDialog2);
}

void AppearanceMenu::Mystring1Click()
{
    form_.N13->setChecked(false);
    QFont inputFont = form_.Input->font();
    if (auto picked = dialogs_->pickFont(&form_, form_.FontDialog3, kInputFontSize)) {
        form_.FontDialog3 = *picked;
        qtui::ensureDrawableFace(picked->family());
        inputFont.setFamily(picked->family());
    }
    inputFont.setBold(form_.FontDialog3.bold());
    inputFont.setItalic(form_.FontDialog3.italic());
    form_.Input->setFont(inputFont);
}

void AppearanceMenu::N13Click()
{
    form_.N13->setChecked(true);

    const QColor silver = qtui::colourFromValue(kInitialBackground);
    TForm1::setBackgroundColor(&form_, silver);
    TForm1::setBackgroundColor(form_.RE1, silver);
    TForm1::setBackgroundColor(form_.Input, silver);

    TForm1::setTextColor(form_.Input, Qt::black);
    QFont inputFont = form_.Input->font(); // the face picked for the input line stays
    inputFont.setBold(true);
    inputFont.setItalic(false);
    form_.Input->setFont(inputFont);

    for (QToolButton* button : { form_.Speak, form_.Cancel, form_.EnRus })
        TForm1::setCaptionColor(button, Qt::black);
    form_.ColorDialog1 = form_.ColorDialog2 = form_.ColorDialog3 = QColor(Qt::black);

    qtui::ensureDrawableFace(kInitialFace);
    form_.FontDialog1 = QFont(kInitialFace, kInitialSize);
    form_.FontDialog2 = QFont(kInitialFace, kInitialSize);
    form_.FontDialog3.setFamily(kInitialFace); // its style stays
    form_.FontDialog3.setPointSize(kInitialSize);

    if (auto* feedDialog = dynamic_cast<TForm2*>(form_.Form2)) {
        feedDialog->setExchangePath(std::string(TForm2::kDesignedPath));
        feedDialog->SpinEdit1->setValue(1000);
    }
    if (auto* about = dynamic_cast<TForm3*>(form_.Form3))
        about->setHeight(TForm3::kCollapsedHeight);

    // The feed dialog's changes above clear the mark; the restore ends with it set.
    form_.N13->setChecked(true);
}

} // namespace kvelar
