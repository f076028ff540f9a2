/*
 * Sets and reads control colours through each widget's palette: line and text edits use the Base
 * role, other widgets the Window role, and a main window with a central widget is redirected to
 * it. Captions are set in the active and inactive groups, and the disabled group is left to
 * greyDisabledText.
 */
#include "control_colours.h"

#include "disabled_text.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QTextEdit>

namespace kvelar::control_colours {

namespace {
bool usesBaseRole(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}
const QWidget* backgroundTarget(const QWidget* widget)
{
    // The main window's colour is that of its client surface; the menu and status bar keep theirs.
    if (auto* form = qobject_cast<const QMainWindow*>(widget); form && form->centralWidget())
        return form->centralWidget();
    return widget;
}
} // namespace

void setBackgroundColor(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    // backgroundTarget returns the widget or its central widget, both reached from the non-const
    // argument, so the cast only undoes the helper's const signature.
    auto* target = const_cast<QWidget*>(backgroundTarget(widget));
    QPalette palette = target->palette();
    if (usesBaseRole(target)) {
        palette.setColor(QPalette::Base, color);
    } else {
        palette.setColor(QPalette::Window, color);
        // Without auto-fill a plain widget does not paint its Window colour, so the change would
        // not show.
        target->setAutoFillBackground(true);
    }
    target->setPalette(palette);
}

QColor backgroundColor(const QWidget* widget)
{
    if (!widget)
        return {};
    const QWidget* target = backgroundTarget(widget);
    // Reads the role the setter writes, so a colour set there reads back unchanged.
    return target->palette().color(usesBaseRole(target) ? QPalette::Base : QPalette::Window);
}

void setCaptionColor(QAbstractButton* button, const QColor& color)
{
    if (!button)
        return;
    // The colour is the enabled caption's; a disabled button keeps its greyed caption.
    QPalette palette = button->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::ButtonText, color);
        palette.setColor(group, QPalette::WindowText, color);
    }
    greyDisabledText(palette);
    button->setPalette(palette);
}

QColor captionColor(const QAbstractButton* button)
{
    // Reads the Active group, one of the two groups the setter writes.
    return button ? button->palette().color(QPalette::Active, QPalette::ButtonText) : QColor();
}

void setTextColor(QLineEdit* edit, const QColor& color)
{
    if (!edit)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, color);
    edit->setPalette(palette);
}

QColor textColor(const QLineEdit* edit)
{
    return edit ? edit->palette().color(QPalette::Text) : QColor();
}

} // namespace kvelar::control_colours
