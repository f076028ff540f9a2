#include "config_dialogs.h"
#include "translations.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using kvelar::config::StandardConfigDialogs;
using namespace Qt::StringLiterals;

namespace {

// Answers the modal dialog that the call opens, from inside its event loop. A check that fails
// inside answer() leaves it early (the wrong dialog opened): the dialog is closed all the same, so
// the test fails instead of waiting for ever in the dialog's loop.
void whenModalOpens(std::function<void(QDialog*)> answer)
{
    QTimer::singleShot(0, [answer] {
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget* other = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal window that is no dialog opened";
                other->close();
            } else {
                ADD_FAILURE() << "no modal dialog opened";
            }
            return;
        }
        answer(dialog);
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
        EXPECT_EQ(colour->currentColor(), QColor(Qt::black));
        colour->setCurrentColor(QColor(12, 34, 56));
        colour->accept();
    });
    EXPECT_EQ(dialogs.pickColour(nullptr, Qt::black), QColor(12, 34, 56));

    whenModalOpens([](QDialog* d) { d->reject(); });
    EXPECT_EQ(dialogs.pickColour(nullptr, Qt::red), std::nullopt);
}

TEST(StandardDialogs, FontPickerOffersNoEffectsAndReturnsThePickOrNothing)
{
    StandardConfigDialogs dialogs;
    whenModalOpens([](QDialog* d) {
        auto* fonts = qobject_cast<QFontDialog*>(d);
        ASSERT_NE(fonts, nullptr);
        const auto effectBoxes = fonts->findChildren<QCheckBox*>();
        EXPECT_FALSE(effectBoxes.isEmpty()) << "Qt's dialog has its underline and strike-out boxes";
        for (auto* box : effectBoxes)
            EXPECT_FALSE(box->isVisibleTo(fonts)) << box->text().toStdString();
        QFont pick(u"DejaVu Serif"_s, 14);
        pick.setBold(true);
        fonts->setCurrentFont(pick);
        fonts->accept();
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
    ASSERT_TRUE(kvelar::config::installRussianTranslations(*QCoreApplication::instance()))
        << "qtbase_ru.qm missing: install qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена"_s);
}
