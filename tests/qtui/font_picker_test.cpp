/*
 * Drives the font picker through its named child widgets and checks the font it returns. The tests
 * find the face, style and size lists, the size box and the sample line by object name. They
 * choose a face the way a user would, by making its item current, and then read selectedFont().
 * The second constructor argument is 0 in the first two tests. The nonzero 8 in the last test pins
 * the size and removes the effect check boxes. One test skips itself where the old stored face is
 * installed, because it checks how a face that is missing from the system is still listed under
 * its stored name.
 */
#include "font_picker.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace kvelar {
namespace {

using namespace Qt::StringLiterals;
using qtui::FontPicker;

// EXPECT_NE is used rather than an ASSERT because gtest's ASSERT macros cannot return from a
// function with a non-void result. A missing list is recorded as a failure, and null is handed
// back to the caller.
QListWidget* list(FontPicker& picker, const QString& name)
{
    auto* found = picker.findChild<QListWidget*>(name);
    EXPECT_NE(found, nullptr) << qPrintable(name);
    return found;
}

// ASSERT_FALSE returns from this void helper when the face is not listed. The caller then goes on
// with no new selection, and its own family check fails.
void pickFace(FontPicker& picker, const QString& face)
{
    QListWidget* faces = list(picker, u"faces"_s);
    const auto items = faces->findItems(face, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << qPrintable(face);
    faces->setCurrentItem(items.front());
}

TEST(FontPicker, ChangingTheFaceKeepsTheStyleTheUserHad)
{
    // All four bold and italic combinations, so that each style the user may hold is checked
    // across the face change.
    struct Case {
        bool bold;
        bool italic;
    } const cases[] = { { false, false }, { true, false }, { false, true }, { true, true } };
    for (const Case& c : cases) {
        // All four cases run in one test, so SCOPED_TRACE tags each failure with the case that
        // caused it.
        SCOPED_TRACE(testing::Message() << "bold " << c.bold << " italic " << c.italic);
        QFont initial(u"DejaVu Sans"_s, 11);
        initial.setBold(c.bold);
        initial.setItalic(c.italic);
        // A second argument of 0 leaves the size free, so the 11 points of the initial font must
        // also survive the face change.
        FontPicker picker(initial, 0);
        pickFace(picker, u"DejaVu Serif"_s);
        const QFont picked = picker.selectedFont();
        EXPECT_EQ(picked.family(), u"DejaVu Serif"_s);
        EXPECT_EQ(picked.bold(), c.bold);
        EXPECT_EQ(picked.italic(), c.italic);
        EXPECT_EQ(picked.pointSize(), 11);
    }
}

// The stored old face is offered under its own name, so confirming keeps it, and it can be drawn
// bold: the style list offers bold and the sample shows it.
TEST(FontPicker, TheStoredOldFaceIsListedUnderItsNameAndOffersBold)
{
    const QString old = u"MS Sans Serif"_s;
    // If the face is really installed, the picker would list it for that reason alone and the test
    // would prove nothing, so it is skipped.
    if (QFontDatabase::hasFamily(old))
        GTEST_SKIP() << "this system has the old face itself";
    QFont initial(old, 8);
    initial.setBold(true);
    FontPicker picker(initial, 0);
    ASSERT_NE(list(picker, u"faces"_s)->currentItem(), nullptr);
    EXPECT_EQ(list(picker, u"faces"_s)->currentItem()->text(), old);
    // The bold entry must be current in the styles list, matching setBold(true) on the initial
    // font. The text is the list's Russian label for bold.
    EXPECT_EQ(list(picker, u"styles"_s)->currentItem()->text(), u"Жирный"_s);
    const auto* sample = picker.findChild<QLineEdit*>(u"sample"_s);
    EXPECT_EQ(sample->text(), FontPicker::kSample);
    // QFontInfo reports the font actually resolved for drawing, so this checks that the sample is
    // drawn bold and not only requested bold.
    EXPECT_TRUE(QFontInfo(sample->font()).bold());

    const QFont picked = picker.selectedFont();
    EXPECT_EQ(picked.family(), old);
    EXPECT_TRUE(picked.bold());
}

TEST(FontPicker, AFixedSizeIsTheOnlyOneOfferedAndNoEffectsAre)
{
    QFont initial(u"DejaVu Sans"_s, 12);
    initial.setUnderline(true);
    initial.setStrikeOut(true);
    // The fixed size of 8 is given while the initial font asks for 12 with underline and
    // strike-out.
    FontPicker picker(initial, 8);
    QListWidget* sizes = list(picker, u"sizes"_s);
    ASSERT_EQ(sizes->count(), 1);
    EXPECT_EQ(sizes->item(0)->text(), u"8"_s);
    auto* size = picker.findChild<QSpinBox*>(u"size"_s);
    // Setting the spin box to 20 must have no effect, because the picked size below is still 8.
    size->setValue(20);
    // With no check boxes at all, underline and strike-out cannot be offered, and the picked font
    // below has both cleared.
    EXPECT_TRUE(picker.findChildren<QCheckBox*>().isEmpty());

    const QFont picked = picker.selectedFont();
    EXPECT_EQ(picked.pointSize(), 8);
    EXPECT_FALSE(picked.underline());
    EXPECT_FALSE(picked.strikeOut());
}

} // namespace
} // namespace kvelar
