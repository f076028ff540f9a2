/*
 * Checks qtui::ErrorReporter. guard runs a step, passes a thrown PlatformError's message to the
 * show callback, and returns whether the step succeeded. A keyed step is shown only when its
 * message differs from that key's last one. hold queues messages until release shows them, and a
 * report made while a message is shown makes no second box.
 */
#include "error_reporter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kvelar {
namespace {

using namespace Qt::StringLiterals;

struct Reporter : ::testing::Test {
    qtui::ErrorReporter reporter { QStringLiteral("КВЕЛАР") };
    QStringList shown;
    Reporter()
    {
        reporter.show = [this](const QString& message) { shown << message; };
    }
    bool fail(const char* message, const char* key)
    {
        return reporter.guard([message] { throw PlatformError(message); }, key);
    }
};

TEST_F(Reporter, ARepeatingStepIsReportedOnceUntilItSucceedsOrFailsDifferently)
{
    const auto succeed = [] {};
    // The repeat under T2 is dropped, and T9 is shown. The new Words message under T2 is shown,
    // and after the success clears T2 the same message is shown again.
    EXPECT_FALSE(fail("Cannot open file Pause.Dat", "T2"));
    EXPECT_FALSE(fail("Cannot open file Pause.Dat", "T2"));
    EXPECT_FALSE(fail("Cannot open file Pause.Dat", "T9")); // another step keeps its own record
    EXPECT_FALSE(fail("Cannot open file Words.Dat", "T2"));
    EXPECT_TRUE(reporter.guard(succeed, "T2"));
    EXPECT_FALSE(fail("Cannot open file Words.Dat", "T2"));
    // A handler without a key (a click) is reported each time.
    EXPECT_FALSE(fail("Cannot open file Txt.Dat", nullptr));
    EXPECT_FALSE(fail("Cannot open file Txt.Dat", nullptr));
    EXPECT_EQ(shown,
        QStringList({ u"Cannot open file Pause.Dat"_s, u"Cannot open file Pause.Dat"_s,
            u"Cannot open file Words.Dat"_s, u"Cannot open file Words.Dat"_s, u"Cannot open file Txt.Dat"_s,
            u"Cannot open file Txt.Dat"_s }));
}

TEST_F(Reporter, HeldMessagesWaitForTheReleaseAndAMessageRaisedWhileOneIsShownMakesNoSecondBox)
{
    int undone = 0;
    reporter.onFailure = [&] { ++undone; };
    reporter.hold();
    fail("first", nullptr);
    fail("second", nullptr);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(reporter.held(), QStringList({ u"first"_s, u"second"_s }));
    // onFailure runs for each failure at once, even while the messages are held.
    EXPECT_EQ(undone, 2);

    // While a message is up its event loop runs the timers; what they report must not stack boxes.
    reporter.show = [this](const QString& message) {
        shown << message;
        reporter.report(u"nested"_s);
    };
    reporter.release();
    // "nested" is neither shown nor left in the held list.
    EXPECT_EQ(shown, QStringList({ u"first"_s, u"second"_s }));
    EXPECT_TRUE(reporter.held().isEmpty());
}

} // namespace
} // namespace kvelar
