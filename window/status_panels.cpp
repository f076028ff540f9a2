/*
 * Builds a status bar of kPanelCount sunken plain-text labels: each panel but the last gets a
 * designed width from kFixedWidths and no stretch, while the last stretches from a minimum width.
 * setPanelText refits fixed panels and emits panelTextChanged only for new text, and a font change
 * refits every fixed panel.
 */
#include "status_panels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace kvelar {

namespace {
// One designed width per fixed panel, so this must hold kPanelCount - 1 entries, indexed by panel.
constexpr int kFixedWidths[] = { 130, 322 };
constexpr int kLastMinimumWidth = 50;
constexpr int kHeight = 19;
} // namespace

StatusPanels::StatusPanels(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setFixedHeight(kHeight);
    setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("SB1Panel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setIndent(2);
        if (i < kPanelCount - 1) {
            label->setFixedWidth(kFixedWidths[i]);
            addWidget(label, 0);
        } else {
            // The last panel runs to the right edge of the bar.
            label->setMinimumWidth(kLastMinimumWidth);
            addWidget(label, 1);
        }
        panels_[i] = label;
    }
}

void StatusPanels::setPanelText(int index, const QString& text)
{
    QLabel* label = panel(index);
    // Repeated text returns here, so it causes no refit and no signal.
    if (!label || label->text() == text)
        return;
    label->setText(text);
    // The last panel stretches with the bar, so only fixed panels are refitted.
    if (index < kPanelCount - 1)
        fitPanel(index);
    emit panelTextChanged(index);
}

QString StatusPanels::panelText(int index) const
{
    const QLabel* label = panel(index);
    return label ? label->text() : QString();
}

void StatusPanels::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    // A new font changes text advance, so widths are recomputed after the base handling.
    if (event->type() == QEvent::FontChange) {
        for (int i = 0; i < kPanelCount - 1; ++i)
            fitPanel(i);
    }
}

void StatusPanels::fitPanel(int index)
{
    QLabel* label = panels_[index];
    const QFontMetrics metrics(label->font());
    // The text, the indent on both sides and the sunken frame.
    const int needed
        = metrics.horizontalAdvance(label->text()) + 2 * label->indent() + 2 * label->frameWidth() + 2;
    // For example, 300 px of text with indent 2 and frame width 1 needs 300+4+2+2=308, so panel 0
    // widens to 308 while panel 1 keeps 322.
    label->setFixedWidth(std::max(kFixedWidths[index], needed));
}

QLabel* StatusPanels::panel(int index) const
{
    // Out of range gives nullptr, which the setter ignores and the getter turns into empty text.
    return index >= 0 && index < kPanelCount ? panels_[index] : nullptr;
}

} // namespace kvelar
