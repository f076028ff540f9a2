#pragma once

// The font dialog of both programs: a face list, the four styles a setting can hold (regular,
// italic, bold, bold italic), a size list and a sample line. No effects are offered, since none can
// be stored.
//
// The style is chosen apart from the face, so changing the face keeps the style the user had; a
// face this system lacks (the stored "MS Sans Serif") is listed under its stored name and drawn
// with its substitute, so confirming the dialog without touching the face keeps that name. With a
// fixed size only that size is offered.

#include <QDialog>
#include <QFont>
#include <optional>

class QListWidget;
class QLineEdit;
class QSpinBox;

namespace kvelar::qtui {

class FontPicker : public QDialog {
public:
    FontPicker(const QFont& initial, int fixedPointSize, QWidget* parent = nullptr);

    // The face, size, bold and italic picked; nothing else.
    QFont selectedFont() const;

    // The Russian sentence shown in the sample.
    static const QString kSample;

private:
    void showSample();

    QListWidget* faces_;
    QListWidget* styles_;
    QListWidget* sizes_;
    QSpinBox* size_;
    QLineEdit* sample_;
};

// Opens a FontPicker preset with initial; nothing when cancelled.
std::optional<QFont> pickFont(QWidget* parent, const QFont& initial, int fixedPointSize = 0);

// What a font picker hands back: face, size and one of regular, bold, italic, bold italic; no
// underline, strike-out, style name or other detail survives. With fixedPointSize > 0 the size is
// that one.
QFont plainFont(const QFont& picked, int fixedPointSize = 0);

} // namespace kvelar::qtui
