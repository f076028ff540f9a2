// The main window's look: colours as stored in Config.ini, faces the system lacks, the
// application-wide style with its hint timing, centring and the busy cursor.

#include "colour_value.h"
#include "disabled_text.h"
#include "main_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QToolTip>
#include <optional>

namespace kvelar {

namespace {

constexpr int kHintColour = 15780518;

// The program's application-wide style: hints show 1 ms after the mouse comes to rest, and a menu
// item captioned "-" is drawn as a plain separator line even when it carries a shortcut (the
// styles would otherwise draw its caption and key as a section heading).
class WindowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == CE_MenuItem) {
            if (auto line = plainSeparator(option)) {
                QProxyStyle::drawControl(element, &*line, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override
    {
        if (type == CT_MenuItem) {
            if (auto line = plainSeparator(option))
                return QProxyStyle::sizeFromContents(type, &*line, size, widget);
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

private:
    static std::optional<QStyleOptionMenuItem> plainSeparator(const QStyleOption* option)
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item || item->menuItemType != QStyleOptionMenuItem::Separator
            || item->text.section(QLatin1Char('\t'), 0, 0) != QLatin1String("-"))
            return std::nullopt;
        QStyleOptionMenuItem line = *item;
        line.text.clear();
        return line;
    }
};

} // namespace

void TForm1::applyHintSettings()
{
    if (!dynamic_cast<WindowStyle*>(QApplication::style()))
        QApplication::setStyle(new WindowStyle(QApplication::style()->name()));
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, qtui::colourFromValue(kHintColour));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
}

// --- Look ------------------------------------------------------------------------------------------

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

void TForm1::setBackgroundColor(QWidget* widget, const QColor& color)
{
    if (!widget)
        return;
    auto* target = const_cast<QWidget*>(backgroundTarget(widget));
    QPalette palette = target->palette();
    if (usesBaseRole(target)) {
        palette.setColor(QPalette::Base, color);
    } else {
        palette.setColor(QPalette::Window, color);
        target->setAutoFillBackground(true);
    }
    target->setPalette(palette);
}

QColor TForm1::backgroundColor(const QWidget* widget)
{
    if (!widget)
        return {};
    const QWidget* target = backgroundTarget(widget);
    return target->palette().color(usesBaseRole(target) ? QPalette::Base : QPalette::Window);
}

void TForm1::setCaptionColor(QAbstractButton* button, const QColor& color)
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

QColor TForm1::captionColor(const QAbstractButton* button)
{
    return button ? button->palette().color(QPalette::Active, QPalette::ButtonText) : QColor();
}

void TForm1::setTextColor(QLineEdit* edit, const QColor& color)
{
    if (!edit)
        return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, color);
    edit->setPalette(palette);
}

QColor TForm1::textColor(const QLineEdit* edit)
{
    return edit ? edit->palette().color(QPalette::Text) : QColor();
}

void TForm1::centerOnDesktop()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TForm1::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kvelar
