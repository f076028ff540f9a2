#include "appearance_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>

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
    return font;
}

} // namespace kvelar
