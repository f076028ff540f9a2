#include "appearance_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>

namespace kvelar {

std::optional<QColor> StandardAppearanceDialogs::pickColor(QWidget* parent, const QColor& initial)
{
    const QColor picked = QColorDialog::getColor(initial, parent);
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

std::optional<QFont> StandardAppearanceDialogs::pickFont(
    QWidget* parent, const QFont& initial, int fixedPointSize)
{
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Face, style and size only: the toolkit's dialog puts its effects (strike-out, underline) in
    // a frame of check boxes, which is hidden here; plainFont() drops whatever remains of them.
    for (QCheckBox* effect : dialog.findChildren<QCheckBox*>()) {
        if (auto* frame = qobject_cast<QGroupBox*>(effect->parentWidget()))
            frame->hide();
        effect->hide();
    }
    // The preview shows a Russian pangram in the font being picked.
    if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
        sample->setText(QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return plainFont(dialog.selectedFont(), fixedPointSize);
}

QFont plainFont(const QFont& picked, int fixedPointSize)
{
    QFont font(picked.family());
    const int size = fixedPointSize > 0 ? fixedPointSize : picked.pointSize();
    if (size > 0)
        font.setPointSize(size);
    font.setBold(picked.weight() >= QFont::DemiBold);
    font.setItalic(picked.style() != QFont::StyleNormal);
    // The style's own name goes with it, so that the next opening of a picker shows this style
    // (not the first one listed for the face).
    font.setStyleName(picked.styleName());
    return font;
}

} // namespace kvelar
