// The main window's look: colours as stored in Config.ini, faces the system lacks, the
// application-wide style with its hint timing, centring and the busy cursor.

#include "main_window.h"
#include "ui/disabled_text.h"

#include <QApplication>
#include <QFontDatabase>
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
    hints.setColor(QPalette::ToolTipBase, colorFromValue(kHintColour));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
}

// --- Look ------------------------------------------------------------------------------------------

QColor TForm1::colorFromValue(int value)
{
    if (value < 0) {
        // A system colour (high bit set, index in the low byte): take the nearest palette colour.
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5:
            return palette.color(QPalette::Base); // window
        case 8:
            return palette.color(QPalette::Text); // window text
        case 15:
            return palette.color(QPalette::Button); // button face
        case 18:
            return palette.color(QPalette::ButtonText); // button text
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int TForm1::valueFromColor(const QColor& color)
{
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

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

void TForm1::ensureDrawableFace(const QString& family)
{
    if (family.isEmpty() || QFontDatabase::hasFamily(family) || !QFont::substitutes(family).isEmpty())
        return;
    static const QString chosen = [] {
        // Narrow faces first: the designed face is a small one, and the status bar's panels are sized
        // for it.
        const QStringList preferred { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
            QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("Noto Sans"), QStringLiteral("FreeSans") };
        const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
        for (const QString& name : preferred)
            if (cyrillic.contains(name))
                return name;
        for (const QString& name : cyrillic)
            if (!QFontDatabase::isFixedPitch(name))
                return name;
        return QString();
    }();
    if (!chosen.isEmpty())
        QFont::insertSubstitution(family, chosen);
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
