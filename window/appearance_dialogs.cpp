#include "appearance_dialogs.h"

#include <QColorDialog>
#include <QFontDialog>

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
    bool ok = false;
    const QFont picked = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return plainFont(picked, fixedPointSize);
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
