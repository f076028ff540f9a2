#pragma once

// The colours of the main window's controls as the appearance menu and Config.ini set them: the
// background of the window (its client surface), of the display and of the input line, the
// buttons' captions and the input line's text. A null control is left alone (readers give an
// invalid colour).

#include <QColor>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace kvelar::control_colours {

void setBackgroundColor(QWidget* widget, const QColor& color);
QColor backgroundColor(const QWidget* widget);
// The enabled caption's colour; a disabled button keeps its greyed caption.
void setCaptionColor(QAbstractButton* button, const QColor& color);
QColor captionColor(const QAbstractButton* button);
void setTextColor(QLineEdit* edit, const QColor& color);
QColor textColor(const QLineEdit* edit);

} // namespace kvelar::control_colours
