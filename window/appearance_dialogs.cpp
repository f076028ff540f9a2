/*
 * Forwards the appearance menu's colour and font requests to the standard colour dialog and the
 * program's font picker, turning an invalid colour into a cancel.
 */
#include "appearance_dialogs.h"

#include "font_picker.h"

#include <QColorDialog>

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
    return qtui::pickFont(parent, initial, fixedPointSize);
}

} // namespace kvelar
