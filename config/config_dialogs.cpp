#include "config_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGroupBox>
#include <QMessageBox>

namespace kvelar::config {

std::optional<QColor> StandardConfigDialogs::pickColour(QWidget* parent, const QColor& initial)
{
    const QColor picked = QColorDialog::getColor(initial, parent);
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

std::optional<QFont> StandardConfigDialogs::pickFont(QWidget* parent, const QFont& initial)
{
    // The settings hold face, style and size only: the underline and strike-out boxes of Qt's own
    // dialog would pick something that cannot be stored, so their group is hidden.
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    for (auto* group : dialog.findChildren<QGroupBox*>()) {
        if (!group->findChildren<QCheckBox*>().isEmpty())
            group->hide();
    }
    const QString shown = dialog.currentFont().family();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return keepStoredFace(initial, shown, dialog.selectedFont());
}

QFont keepStoredFace(const QFont& initial, const QString& shown, const QFont& picked)
{
    QFont font = picked;
    if (picked.family() == shown && shown != initial.family())
        font.setFamily(initial.family());
    return font;
}

void StandardConfigDialogs::showNotice(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QCoreApplication::applicationName(), text);
}

void StandardConfigDialogs::showError(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

} // namespace kvelar::config
