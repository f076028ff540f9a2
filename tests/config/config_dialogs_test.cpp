/*
 * Tests the standard config dialogs by answering the real modal dialogs they open. whenModalOpens
 * queues a zero-delay timer before the picking call. That timer fires inside the dialog's own
 * event loop, finds the active modal widget and lets the test accept or reject it. Each test
 * checks that an accept returns the picked value and a reject returns nullopt. The last test
 * checks that the Russian Qt translation installs.
 */
#include "config_dialogs.h"
#include "font_picker.h"
#include "translations.h"

#include <QApplication>
#include <QColorDialog>
#include <QListWidget>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using kvelar::config::StandardConfigDialogs;
using namespace Qt::StringLiterals;

namespace {

// Answers the modal dialog that the call opens, from inside its event loop. A check that fails
// inside answer() leaves it early (the wrong dialog opened): the dialog is closed all the same, so
// the test fails instead of waiting for ever in the dialog's loop.
void whenModalOpens(std::function<void(QDialog*)> answer)
{
    // A zero-delay timer fires only once an event loop runs; here that is the modal loop started
    // by the pick call that follows.
    QTimer::singleShot(0, [answer] {
        // QPointer becomes null if answer() deletes the dialog, so the visibility check after
        // answer() stays valid.
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget* other = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal window that is no dialog opened";
                // Closing the unexpected window lets the pick call return instead of blocking the
                // test.
                other->close();
            } else {
                ADD_FAILURE() << "no modal dialog opened";
            }
            return;
        }
        answer(dialog);
        // A failed ASSERT inside answer() returns from the lambda before accept or reject. The
        // dialog still showing is caught here and rejected.
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->reject();
        }
    });
}

} // namespace

TEST(StandardDialogs, ColourPickerReturnsThePickOrNothing)
{
    StandardConfigDialogs dialogs;
    whenModalOpens([](QDialog* d) {
        auto* colour = qobject_cast<QColorDialog*>(d);
        ASSERT_NE(colour, nullptr);
        // The colour passed to pickColour is the colour the dialog opens with.
        EXPECT_EQ(colour->currentColor(), QColor(Qt::black));
        colour->setCurrentColor(QColor(12, 34, 56));
        colour->accept();
    });
    EXPECT_EQ(dialogs.pickColour(nullptr, Qt::black), QColor(12, 34, 56));

    whenModalOpens([](QDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.pickColour(nullptr, Qt::red), std::nullopt);
}

TEST(StandardDialogs, FontPickerReturnsThePickOrNothing)
{
    StandardConfigDialogs dialogs;
    whenModalOpens([](QDialog* d) {
        auto* picker = dynamic_cast<kvelar::qtui::FontPicker*>(d);
        ASSERT_NE(picker, nullptr);
        // The child widgets are found by object name, so renaming faces, styles or size in the
        // picker breaks these lookups.
        auto* faces = picker->findChild<QListWidget*>(u"faces"_s);
        // If the face is not in the list, value(0) yields null, nothing is selected and the family
        // check below fails.
        faces->setCurrentItem(faces->findItems(u"DejaVu Serif"_s, Qt::MatchExactly).value(0));
        picker->findChild<QListWidget*>(u"styles"_s)->setCurrentRow(2); // bold
        picker->findChild<QSpinBox*>(u"size"_s)->setValue(14);
        picker->accept();
    });
    const auto picked = dialogs.pickFont(nullptr, QFont(u"MS Sans Serif"_s, 8));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->family(), u"DejaVu Serif"_s);
    EXPECT_EQ(picked->pointSize(), 14);
    EXPECT_TRUE(picked->bold());

    whenModalOpens([](QDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.pickFont(nullptr, QFont()), std::nullopt);
}

TEST(StandardDialogs, SpeakRussianOnceTheTranslationIsInstalled)
{
    // A false return is reported together with the package that provides qtbase_ru.qm.
    ASSERT_TRUE(kvelar::config::installRussianTranslations(*QCoreApplication::instance()))
        << "qtbase_ru.qm missing: install qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена"_s);
}
