/*
 * Opens the real Qt dialogs: the colour dialog, the program's font picker, and message boxes
 * titled with the application's name. A cancelled picker yields nothing.
 */
#include "config_dialogs.h"

#include "font_picker.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QMessageBox>

namespace kvelar::config {

std::optional<QColor> StandardConfigDialogs::pickColour(QWidget* parent, const QColor& initial)
{
    const QColor picked = QColorDialog::getColor(initial, parent);
    // getColor() returns an invalid colour when the dialog is cancelled.
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

std::optional<QFont> StandardConfigDialogs::pickFont(QWidget* parent, const QFont& initial)
{
    return qtui::pickFont(parent, initial);
}

void StandardConfigDialogs::showNotice(QWidget* parent, const QString& text)
{
    // Overrides the base default, so a notice shows as an information box instead of the error
    // box.
    QMessageBox::information(parent, QCoreApplication::applicationName(), text);
}

void StandardConfigDialogs::showError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

} // namespace kvelar::config
