#pragma once

// The colour and font pickers behind the appearance menu, as one replaceable service: the program
// uses the platform's standard dialogs, tests answer "picked X" or "cancelled" without a modal loop.

#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

namespace kvelar {

class AppearanceDialogs {
public:
    virtual ~AppearanceDialogs() = default;

    // The standard colour picker, opening with initial selected. nullopt: cancelled.
    virtual std::optional<QColor> pickColor(QWidget* parent, const QColor& initial) = 0;

    // A font picker offering face, style and size (no effects), opening with initial. With
    // fixedPointSize > 0 that size is the only one offered. nullopt: cancelled.
    virtual std::optional<QFont> pickFont(QWidget* parent, const QFont& initial, int fixedPointSize) = 0;
};

// The standard colour picker and the program's font dialog (qtui::FontPicker).
class StandardAppearanceDialogs : public AppearanceDialogs {
public:
    std::optional<QColor> pickColor(QWidget* parent, const QColor& initial) override;
    std::optional<QFont> pickFont(QWidget* parent, const QFont& initial, int fixedPointSize) override;
};

} // namespace kvelar
