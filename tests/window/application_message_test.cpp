// The application-wide key hook sees every key press once, before the focused control, including a
// key that ends as a menu shortcut, and consumes none.

#include "application_message_filter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace kvelar::test {
namespace {

TEST(ApplicationMessageTest, EveryKeyPressIsSeenOnceAndStillDelivered)
{
    QMainWindow window;
    auto* edit = new QLineEdit(&window);
    window.setCentralWidget(edit);
    auto* f5 = new QAction(&window);
    f5->setShortcut(QKeySequence(Qt::Key_F5));
    window.addAction(f5);
    int triggered = 0;
    QObject::connect(f5, &QAction::triggered, [&] { ++triggered; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    QList<int> seen;
    auto* filter = new ApplicationMessageFilter(
        [&](QObject*, QEvent* event) {
            ASSERT_EQ(event->type(), QEvent::KeyPress);
            seen << static_cast<QKeyEvent*>(event)->key();
        },
        &window);
    qApp->installEventFilter(filter);

    QTest::keyClick(edit, Qt::Key_A); // taken by the line edit
    QTest::keyClick(edit, Qt::Key_Return); // ignored by it, travels up to the window
    QTest::keyClick(edit, Qt::Key_F5); // a shortcut: no key press follows
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down); // the same key again is a new press
    qApp->removeEventFilter(filter);

    EXPECT_EQ(seen, (QList<int> { Qt::Key_A, Qt::Key_Return, Qt::Key_F5, Qt::Key_Down, Qt::Key_Down }));
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    EXPECT_EQ(triggered, 1);
}

} // namespace
} // namespace kvelar::test
