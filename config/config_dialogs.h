#pragma once

// The standard dialogs kvelar-config opens: the colour picker, the font picker and the error message
// box. The window asks for them through this interface so that a test can answer "picked X" or
// "cancelled" (and read the error text) without a dialog on screen.

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

namespace kvelar::config {

class ConfigDialogs {
public:
    virtual ~ConfigDialogs() = default;

    // Opens the colour picker preset to initial; nothing when cancelled.
    virtual std::optional<QColor> pickColour(QWidget* parent, const QColor& initial) = 0;

    // Opens the font picker (face, style and size) preset to initial; nothing when cancelled.
    virtual std::optional<QFont> pickFont(QWidget* parent, const QFont& initial) = 0;

    // Shows an error message the way the platform reports a failed step.
    virtual void showError(QWidget* parent, const QString& text) = 0;

    // Tells the user something the program did on its own; by default in the error box.
    virtual void showNotice(QWidget* parent, const QString& text) { showError(parent, text); }
};

// The real dialogs: QColorDialog, the program's font dialog (qtui::FontPicker), and a critical QMessageBox
// titled with the application's name.
class StandardConfigDialogs final : public ConfigDialogs {
public:
    std::optional<QColor> pickColour(QWidget* parent, const QColor& initial) override;
    std::optional<QFont> pickFont(QWidget* parent, const QFont& initial) override;
    void showError(QWidget* parent, const QString& text) override;
    void showNotice(QWidget* parent, const QString& text) override;
};

} // namespace kvelar::config
