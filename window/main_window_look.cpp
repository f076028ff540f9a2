// The main window's look: colours as stored in Config.ini, faces the system lacks, the
// application-wide style with its hint timing, centring and the busy cursor.

#include "colour_value.h"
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
