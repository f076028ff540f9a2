/*
 * Builds a modal font dialog from three lists and a spin box and reads the choice back from them:
 * the face list holds the Cyrillic families plus the initial face, the style row encodes italic in
 * bit 0 and bold in bit 1, and the size list and spin box mirror each other. Each change redraws
 * the sample through selectedFont. pickFont runs the dialog; plainFont reduces any font to face,
 * size, bold and italic.
 */
#include "font_picker.h"

#include "legacy_fonts.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace kvelar::qtui {

using namespace Qt::StringLiterals;

const QString FontPicker::kSample = u"Съешь же ещё этих мягких французских булок, да выпей чаю"_s;

namespace {

// Sizes the settings can hold (Config.ini's sizes are clamped to this range on reading).
constexpr int kSmallest = 1;
// Spin box bounds when no fixed size is set; the initial size is clamped into them.
constexpr int kLargest = 200;

// The styles in the order of the list: bit 0 italic, bit 1 bold.
const char* const kStyles[] = { "Обычный", "Курсив", "Жирный", "Жирный курсив" };

int styleRow(const QFont& font)
{
    // Example: bold without italic gives 0 + 2, row 2, the third entry of kStyles.
    return (font.italic() ? 1 : 0) + (font.bold() ? 2 : 0);
}

QListWidgetItem* findText(QListWidget* list, const QString& text)
{
    // A whole-text match, so "1" does not select "10"; null when nothing matches.
    const auto found = list->findItems(text, Qt::MatchFixedString); // case-insensitive
    return found.isEmpty() ? nullptr : found.front();
}

} // namespace

FontPicker::FontPicker(const QFont& initial, int fixedPointSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , faces_(new QListWidget(this))
    , styles_(new QListWidget(this))
    , sizes_(new QListWidget(this))
    , size_(new QSpinBox(this))
    , sample_(new QLineEdit(kSample, this))
{
    setWindowTitle(u"Шрифт"_s);
    faces_->setObjectName(u"faces"_s);
    styles_->setObjectName(u"styles"_s);
    sizes_->setObjectName(u"sizes"_s);
    size_->setObjectName(u"size"_s);
    sample_->setObjectName(u"sample"_s);

    QStringList families;
    // The program's texts are Russian: faces without Cyrillic letters are of no use here.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Cyrillic))
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    const QString face = initial.family();
    // A stored face missing from the Cyrillic list is added under its own name, with a substitute
    // registered, so accepting the dialog keeps that name.
    if (!face.isEmpty() && !families.contains(face, Qt::CaseInsensitive)) {
        ensureDrawableFace(face);
        families << face;
    }
    families.sort(Qt::CaseInsensitive);
    faces_->addItems(families);
    for (const char* style : kStyles)
        styles_->addItem(QString::fromUtf8(style));

    QList<int> sizes;
    // With a fixed size both the list and the spin box hold only that size, so no other can be
    // chosen.
    if (fixedPointSize > 0) {
        sizes = { fixedPointSize };
        size_->setRange(fixedPointSize, fixedPointSize);
    } else {
        sizes = QFontDatabase::standardSizes();
        // The initial size joins the standard sizes so the list can show it selected; a
        // non-positive size, as a pixel-sized font reports, is left out.
        if (initial.pointSize() > 0 && !sizes.contains(initial.pointSize()))
            sizes << initial.pointSize();
        std::sort(sizes.begin(), sizes.end());
        size_->setRange(kSmallest, kLargest);
    }
    for (int size : sizes)
        sizes_->addItem(QString::number(size));

    faces_->setCurrentItem(findText(faces_, face));
    styles_->setCurrentRow(styleRow(initial));
    // Example: an initial size of 250 shows 200, the spin box maximum, and no list row is selected
    // for it.
    const int size
        = fixedPointSize > 0 ? fixedPointSize : std::clamp(initial.pointSize(), kSmallest, kLargest);
    size_->setValue(size);
    sizes_->setCurrentItem(findText(sizes_, QString::number(size)));
    if (faces_->currentItem())
        faces_->scrollToItem(faces_->currentItem(), QAbstractItemView::PositionAtCenter);

    connect(faces_, &QListWidget::currentRowChanged, this, [this] { showSample(); });
    connect(styles_, &QListWidget::currentRowChanged, this, [this] { showSample(); });
    // Choosing a list row sets the spin box, whose handler below redraws the sample; an empty text
    // (no current row) is ignored.
    connect(sizes_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            size_->setValue(text.toInt());
    });
    connect(size_, &QSpinBox::valueChanged, this, [this](int value) {
        QListWidgetItem* item = findText(sizes_, QString::number(value));
        // The blocker stops the list from echoing currentTextChanged back into the spin box; a
        // typed size missing from the list clears the list's current row.
        if (item != sizes_->currentItem()) {
            const QSignalBlocker quiet(sizes_);
            sizes_->setCurrentItem(item);
        }
        showSample();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"ОК"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Отмена"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* sampleBox = new QGroupBox(u"Пример"_s, this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);
    sample_->setMinimumHeight(48);

    auto* grid = new QGridLayout(this);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(u"&Шрифт:"_s, faces_), 0, 0);
    grid->addWidget(label(u"&Начертание:"_s, styles_), 0, 1);
    grid->addWidget(label(u"&Размер:"_s, size_), 0, 2);
    grid->addWidget(faces_, 1, 0, 2, 1);
    grid->addWidget(styles_, 1, 1, 2, 1, Qt::AlignTop);
    grid->addWidget(size_, 1, 2);
    grid->addWidget(sizes_, 2, 2);
    grid->addWidget(sampleBox, 3, 0, 1, 3);
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    // Caps the style list near six rows tall, enough for its four entries.
    styles_->setMaximumHeight(styles_->sizeHintForRow(0) * 6);
    resize(520, 360);
    // The first sample is drawn here because the connections above fire only on later changes.
    showSample();
}

QFont FontPicker::selectedFont() const
{
    QFont font(faces_->currentItem() ? faces_->currentItem()->text() : QString());
    font.setPointSize(size_->value());
    const int style = std::max(styles_->currentRow(), 0);
    font.setItalic(style & 1);
    font.setBold(style & 2);
    return font;
}

void FontPicker::showSample()
{
    sample_->setFont(selectedFont());
}

std::optional<QFont> pickFont(QWidget* parent, const QFont& initial, int fixedPointSize)
{
    FontPicker dialog(initial, fixedPointSize, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

QFont plainFont(const QFont& picked, int fixedPointSize)
{
    QFont font(picked.family());
    const int size = fixedPointSize > 0 ? fixedPointSize : picked.pointSize();
    if (size > 0)
        font.setPointSize(size);
    // Any weight from DemiBold up counts as bold, and oblique as well as italic counts as italic.
    font.setBold(picked.weight() >= QFont::DemiBold);
    font.setItalic(picked.style() != QFont::StyleNormal);
    return font;
}

} // namespace kvelar::qtui
