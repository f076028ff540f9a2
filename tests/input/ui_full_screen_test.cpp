/*
 * Checks fullscreen::applyFullScreen and applyNormal on plain widgets placed as the main window's
 * two panels. In full screen, every size is an offset from the outer width W and height H, and the
 * test also checks that the buttons stay flush. Going back restores the designed numbers except
 * one.
 */
#include "full_screen.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace kvelar;

namespace {

// The main window's lower and upper panels with their designed geometry.
struct Layout {
    QWidget window;
    // Each control has a parent, so window deletes them along with itself.
    QWidget* tab1 = new QWidget(&window);
    QWidget* re1 = new QWidget(tab1);
    QWidget* tab2 = new QWidget(&window);
    QWidget* input = new QWidget(tab2);
    QWidget* cancel = new QWidget(tab2);
    QWidget* enRus = new QWidget(tab2);
    QWidget* speak = new QWidget(tab2);

    Layout()
    {
        tab1->setGeometry(0, 0, 588, 313);
        re1->setGeometry(3, 5, 581, 304);
        tab2->setGeometry(0, 312, 585, 30);
        input->setGeometry(3, 5, 422, 21);
        cancel->setGeometry(426, 5, 27, 22);
        enRus->setGeometry(453, 5, 43, 22);
        speak->setGeometry(496, 5, 86, 22);
    }

    fullscreen::Controls controls() { return { tab1, re1, tab2, input, cancel, enRus, speak }; }
};

} // namespace

TEST(FullScreen, GrowsWithTheMaximisedWindow)
{
    for (const QSize outer : { QSize(1024, 768), QSize(1920, 1080), fullscreen::kDesignedOuterSize }) {
        SCOPED_TRACE(outer.width());
        Layout l;
        fullscreen::applyFullScreen(l.controls(), outer);
        const int W = outer.width();
        const int H = outer.height();
        // For 1024 by 768, tab1 is 1020 by 676, the input is 857 wide, Cancel is at 861, En/Rus at
        // 888 and Speak at 931.
        EXPECT_EQ(l.tab1->geometry(), QRect(0, 0, W - 4, H - 92));
        EXPECT_EQ(l.re1->geometry(), QRect(3, 5, W - 11, H - 101));
        EXPECT_EQ(l.tab2->geometry(), QRect(0, H - 93, W - 5, 30));
        EXPECT_EQ(l.input->geometry(), QRect(3, 5, W - 167, 21));
        EXPECT_EQ(l.cancel->geometry(), QRect(W - 163, 5, 27, 22));
        EXPECT_EQ(l.enRus->geometry(), QRect(W - 136, 5, 43, 22));
        EXPECT_EQ(l.speak->geometry(), QRect(W - 93, 5, 86, 22));
        // The buttons stay edge to edge, and the input line ends one pixel before Cancel.
        EXPECT_EQ(l.cancel->geometry().right() + 1, l.enRus->x());
        EXPECT_EQ(l.enRus->geometry().right() + 1, l.speak->x());
        // The input's right edge is 3 + 857 - 1 = 859; adding 2 gives Cancel's x of 861, which
        // leaves a one-pixel gap.
        EXPECT_EQ(l.input->geometry().right() + 2, l.cancel->x());
    }
}

TEST(FullScreen, BackToNormalLeavesTheDisplayOnePixelTaller)
{
    Layout l;
    fullscreen::applyFullScreen(l.controls(), QSize(1280, 1024));
    fullscreen::applyNormal(l.controls());
    EXPECT_EQ(l.tab1->geometry(), QRect(0, 0, 588, 313));
    // The display's height comes back as 305 rather than the designed 304.
    EXPECT_EQ(l.re1->geometry(), QRect(3, 5, 581, 305));
    EXPECT_EQ(l.tab2->geometry(), QRect(0, 312, 585, 30));
    EXPECT_EQ(l.input->geometry(), QRect(3, 5, 422, 21));
    EXPECT_EQ(l.cancel->geometry(), QRect(426, 5, 27, 22));
    EXPECT_EQ(l.enRus->geometry(), QRect(453, 5, 43, 22));
    EXPECT_EQ(l.speak->geometry(), QRect(496, 5, 86, 22));
}
